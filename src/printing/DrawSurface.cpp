/*
 * Holds the drawing surface's virtual destructor, defined out of line.
 */
#include "printing/DrawSurface.h"

DrawSurface::~DrawSurface() = default;
