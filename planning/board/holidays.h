#pragma once
// Public holidays of the board (ListViewJFer), read from qx_joursferies.
#include "planning/board/tabplanning.h"
