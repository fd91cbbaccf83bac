#include "widgets/Drawing.h"
