#pragma once

// A file of a lower folder that includes a higher one: the folder order check must refuse it.
#include "data/Low.h"
#include "orders/High.h"
