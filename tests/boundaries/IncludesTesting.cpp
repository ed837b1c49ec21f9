// A plug-in that reaches for the test doubles. It must not build either.
#include <velcore/testing/HeadlessFrontEnd.h>
