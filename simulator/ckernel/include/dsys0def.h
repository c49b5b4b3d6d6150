/* System definitions of the C kernel that generated POU code runs on: the
   basic types, the kernel buffer that holds every variable and the system
   services the code calls. */
#ifndef DSYS0DEF_H
#define DSYS0DEF_H

#include <stddef.h>
#include <string.h>

typedef unsigned char uchar;
typedef signed short int16;
typedef unsigned short uint16;
typedef signed int int32;
typedef unsigned int uint32;
typedef signed long long int64;
typedef unsigned long long uint64;
typedef double real64;

/* Generated code places a label after each network of a diagram, whether
   a jump leads there or not. */
#if defined( __GNUC__ )
#pragma GCC diagnostic ignored "-Wunused-label"
#endif

/* A virtual address: a byte offset into the kernel buffer. */
typedef uint32 typVa;

#ifndef TRUE
#define TRUE ( ( uchar ) 1 )
#endif
#ifndef FALSE
#define FALSE ( ( uchar ) 0 )
#endif

/* The kernel buffer; its size is the kernel's own. */
#define DSYS_KERBUF_SIZE 65536u
extern uchar dsysKerBuf[DSYS_KERBUF_SIZE];

/* Posts a warning of a POU (the POU's virtual address identifies it). */
void dsysWngSet( uint32 code, uint32 pou );
void dsysMemCpy( void * destination, const void * source, size_t size );

#endif
