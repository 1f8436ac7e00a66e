#include "selection/OrganPropertyHandler.h"
