// The curve intro.
#include "intro/intro.h"

#include "app/app.h"

void RunIntro() { RunState = 2; }
