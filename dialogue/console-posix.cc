// A POSIX console takes the program's bytes as they are: nothing to do.
#include "dialogue/console.h"

void beginconsole() {}

void endconsole() {}
