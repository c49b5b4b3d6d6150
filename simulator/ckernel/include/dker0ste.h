/* SFC steps: the information record of a step and its elapsed time. */
#ifndef DKER0STE_H
#define DKER0STE_H

#include <dsys0def.h>

typedef struct {
    uchar cuActive;
    uint32 luTimeInfo;
} strSteInfo;

uint32 steTimeRead( typVa step );

#endif
