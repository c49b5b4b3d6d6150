/* Type codes of conversions and the conversion service. */
#ifndef DKER0TIC_H
#define DKER0TIC_H

#include <dsys0def.h>

#define TIC_BOOL 1
#define TIC_DINT 2
#define TIC_REAL 3
#define TIC_STRING 4
#define TIC_TIME 5
#define TIC_SINT 6
#define TIC_USINT 7
#define TIC_INT 8
#define TIC_UINT 9
#define TIC_UDINT 10
#define TIC_LINT 11
#define TIC_ULINT 12
#define TIC_DATE 13
#define TIC_LREAL 14

/* Converts the value at `source` of type `sourceType` into `result`. */
void ticCast( typVa result, typVa source, uint16 resultType, uint16 sourceType );

#endif
