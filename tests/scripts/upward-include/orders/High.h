#pragma once

#include "data/Low.h"
#include <QString>
