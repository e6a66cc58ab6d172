#include "trackball/Module1.h"
