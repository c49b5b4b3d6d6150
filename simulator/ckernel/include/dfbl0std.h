/* Calls of standard and C function blocks through the parameter table. */
#ifndef DFBL0STD_H
#define DFBL0STD_H

#include <dker0def.h>

void fblStdCall( typVa block, strParamVa * parameters );
void kerFblCall( typVa block, strParamVa * parameters );

#endif
