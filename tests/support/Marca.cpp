// A whole program of this machine that passes every check of a program file
// and, once it runs, leaves a mark beside itself: a file named as itself
// followed by ".executado". A test that must never run a program looks for
// the mark.
#include <fstream>
#include <string>

#include <unistd.h>

int main()
{
    char caminho[4096];
    const ssize_t tamanho = ::readlink("/proc/self/exe", caminho, sizeof caminho);
    if (tamanho <= 0 || tamanho >= ssize_t(sizeof caminho))
        return 1;
    std::ofstream(std::string(caminho, size_t(tamanho)) + ".executado") << "executado\n";
    return 0;
}
