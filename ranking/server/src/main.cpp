/*
 * Runs the server; a start-up failure code of -2 becomes exit status 254.
 */
#include "rankhall/server.h"

int main() { return rankhall::RunServer(); }
