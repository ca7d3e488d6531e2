// Stands for another workstation in tests: opens the database named on the
// command line as the program does, says "open", and keeps it open until its
// standard input closes.
#include "platform/dao/Dao.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    try {
        dao::Database db = dao::Database::OpenDatabase(QString::fromLocal8Bit(argv[1]));
        std::cout << "open" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const dao::DaoError& error) {
        std::cout << "refused: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
