/* Status of a child SFC. */
#ifndef DKER0PDF_H
#define DKER0PDF_H

#include <dsys0def.h>

int32 pdfSfcStatusGet( uint16 child );

#endif
