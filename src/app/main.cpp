/*
 * Starts the application with a factory that makes its AppDelegate.
 */
#include "AppDelegate.h"

int main(int argc, char* argv[])
{
    return ui::applicationMain(argc, argv, [] { return std::make_shared<AppDelegate>(); });
}
