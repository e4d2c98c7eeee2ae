// The fault injection over the host's files (under the sanitizers).
#include "faults.h"
