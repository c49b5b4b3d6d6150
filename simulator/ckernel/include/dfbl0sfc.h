/* SFC function blocks and the control of child SFCs. */
#ifndef DFBL0SFC_H
#define DFBL0SFC_H

#include <dker0def.h>

void SFCFblCall( strParamVa * parameters );
void evoSfcStart( uint16 child );
void evoSfcKill( uint16 child );
void evoSfcFreeze( uint16 child );
void evoSfcReStart( uint16 child );
/* The Inst calls take a typVa, a byte offset into the kernel buffer, not the 16-bit number used
   above; a number passed here by mistake still compiles, since it widens silently. */
void evoSfcInstStart( typVa child );
void evoSfcInstKill( typVa child );
void evoSfcInstFreeze( typVa child );
void evoSfcInstReStart( typVa child );
int32 evoSfcInstStatusGet( typVa child );
void evoSfcInstStartExt( typVa child, strParamVa * parameters, int32 count );
void evoSfcInstReStartExt( typVa child, strParamVa * parameters, int32 count );

#endif
