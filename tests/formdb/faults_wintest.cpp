// The fault injection over Windows files, through the platform's own file layer.
#include "support/dbfaults.h"
