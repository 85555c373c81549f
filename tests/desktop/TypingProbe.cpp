// Says whether this display lets the program type into other windows.
#include "DirectTyping.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::puts(platform::directTypingAvailable() ? "available" : "unavailable");
    return 0;
}
