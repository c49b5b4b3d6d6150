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

/* A step of an SFC instance: its activity and its elapsed time. */
typedef struct {
    uchar cuActive;
    uint32 luTimeInfo;
} strSteInstInfo;

/* A transition of an SFC instance: whether it is valid. */
typedef struct {
    uchar cuValid;
} strTraInstInfo;

/* The token record of an SFC instance. */
typedef struct {
    typVa Va;
    uint16 huStatus;
} strInstInfo;

/* Calls the code of the POU of number PouVa ( 0 when it has none ). */
uchar ticDec( typVa * mic, typVa PouVa, typVa SfcStpTrsVa, uchar cuCodeType );
uchar resCodeTypeGet( typVa typVaPouNumber );
void ticParamVaSet( typVa * mic );
void ticCycleStart( void );

#endif
