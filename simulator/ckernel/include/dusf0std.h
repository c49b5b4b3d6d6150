/* Calls of standard and C functions through the parameter table. */
#ifndef DUSF0STD_H
#define DUSF0STD_H

#include <dker0def.h>

void usfStdCall( typVa function, strParamVa * parameters, int32 count, strParamVa * result );
void kerUsfCall( typVa function, strParamVa * parameters, int32 count, strParamVa * result );

#endif
