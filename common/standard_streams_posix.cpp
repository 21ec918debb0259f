// POSIX streams are bytes already.
#include "standard_streams.h"

void UseBinaryStandardStreams() {}
