/* Resource-level definitions of Structured-C code: the code type that a
   resource reports, the records of an SFC instance that the C types of a
   resource name, and the entry points that a resource's "appli.c" gives the
   kernel (the POU dispatcher, the code type, the parameter table and the
   start of a cycle). */
#ifndef DKER0RES_H
#define DKER0RES_H

#include <dsys0def.h>

/* Code types of a resource. */
#define VMO_RESCODETYPE_TIC 0
#define VMO_RESCODETYPE_SCC 1

/* The records of an SFC instance take the places the build gives the
   state of a chart in a block's instance, so that a member after them lies
   where the build put it. */

/* A step of an SFC instance (40 bytes): its activity in the first byte, its
   time since activation at byte 8, as a program's step (strSteInfo). */
typedef struct {
    uchar cuActive;
    uchar cuKernel1[ 7 ];
    uint32 luTimeInfo;
    uchar cuKernel2[ 28 ];
} strSteInstInfo;

/* A transition of an SFC instance (20 bytes): whether it is valid (its
   receptivity) in the first byte. */
typedef struct {
    uchar cuValid;
    uchar cuKernel[ 19 ];
} strTraInstInfo;

/* The token record of an SFC instance (76 bytes). */
typedef struct {
    typVa Va;
    uint16 huStatus;
    uchar cuKernel[ 70 ];
} strInstInfo;

/* Calls the code of the POU of number PouVa ( 0 when it has none ). */
uchar ticDec( typVa * mic, typVa PouVa, typVa SfcStpTrsVa, uchar cuCodeType );
uchar resCodeTypeGet( typVa typVaPouNumber );
void ticParamVaSet( typVa * mic );
void ticCycleStart( void );

#endif
