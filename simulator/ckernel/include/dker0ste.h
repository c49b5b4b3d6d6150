/* SFC steps: the information record of a step and its elapsed time. */
#ifndef DKER0STE_H
#define DKER0STE_H

#include <dsys0def.h>

/* A step's state record as the resource's memory lays it out (40 bytes):
   its activity (X) in the first byte, its time since activation (T, in
   milliseconds) at byte 8; the kernel's own fields between and after. */
typedef struct {
    uchar cuActive;
    uchar cuKernel1[ 7 ];
    uint32 luTimeInfo;
    uchar cuKernel2[ 28 ];
} strSteInfo;

uint32 steTimeRead( typVa step );

#endif
