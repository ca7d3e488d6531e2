// Stands for a new program in the tests of how it starts. Each run first
// adds a line to the file named by ORVAN_TEST_MARK (when set): what it does,
// the size of its program file and its process id. What it does is the
// word of ORVAN_TEST_START for that run (words separated by commas, one per
// line already in the file; the last word for any further run):
//   up        says that it is up, then ends;
//   up-error  says that it is up, then ends with status 3;
//   crash     ends by a signal, as a program that crashes at its start;
//   error     ends with status 3;
//   wait      neither says nor ends (for a minute at most);
// anything else just ends.
#include "platform/sys/Process.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

int main()
{
    const QList<QByteArray> words = qgetenv("ORVAN_TEST_START").split(',');
    const QByteArray mark = qgetenv("ORVAN_TEST_MARK");
    int run = 0;
    if (!mark.isEmpty()) {
        std::ifstream before(mark.constData());
        for (std::string line; std::getline(before, line);)
            ++run;
    }
    const QByteArray word = words.value(run, words.last());
    if (!mark.isEmpty()) {
        struct stat self {};
        ::stat("/proc/self/exe", &self);
        std::ofstream(mark.constData(), std::ios::app)
            << word.constData() << ' ' << self.st_size << ' ' << ::getpid() << std::endl;
    }
    if (word == "up") {
        sys::announceUp();
    } else if (word == "up-error") {
        sys::announceUp();
        return 3;
    } else if (word == "crash") {
        ::prctl(PR_SET_DUMPABLE, 0);  // no core file
        std::abort();
    } else if (word == "error") {
        return 3;
    } else if (word == "wait") {
        for (int i = 0; i < 600; ++i)
            ::usleep(100000);
    }
    return 0;
}
