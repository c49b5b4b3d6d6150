/* Kernel services on STRING variables. A string in the kernel buffer is
   its maximum length, its current length, a reserved byte and the
   characters. */
#ifndef DKER0PRO_H
#define DKER0PRO_H

#include <dsys0def.h>

void kerStrCpy( typVa destination, typVa source );
void kerStrCat( typVa result, typVa first, typVa second );
uchar kerStrEqu( typVa first, typVa second );
int32 kerStrLexCmp( typVa first, typVa second );

#endif
