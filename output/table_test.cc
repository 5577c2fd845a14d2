#include "output/table.h"
#include <gtest/gtest.h>
