// The console as the run needs it, on each system.
#pragma once

// Readies the console for the run: on Windows its output code page
// becomes UTF-8, the encoding of the program's texts, so that accented
// letters read right.  endconsole puts it back, as does a console
// control event that ends the program.  Nothing to do on POSIX.
void beginconsole();
void endconsole();
