/* Kernel definitions: virtual addresses turned into pointers, the access
   macros of each elementary type, the system variables and the time and
   parameter-table values. */
#ifndef DKER0DEF_H
#define DKER0DEF_H

#include <dsys0def.h>

#define KVA_ADDRESS( va ) ( ( void * )( dsysKerBuf + ( va ) ) )

#define KBF_BOOL( va ) ( *( uchar * )KVA_ADDRESS( va ) )
#define KBF_SINT( va ) ( *( char * )KVA_ADDRESS( va ) )
#define KBF_USINT( va ) ( *( uchar * )KVA_ADDRESS( va ) )
#define KBF_INT( va ) ( *( int16 * )KVA_ADDRESS( va ) )
#define KBF_UINT( va ) ( *( uint16 * )KVA_ADDRESS( va ) )
#define KBF_DINT( va ) ( *( int32 * )KVA_ADDRESS( va ) )
#define KBF_UDINT( va ) ( *( uint32 * )KVA_ADDRESS( va ) )
#define KBF_LINT( va ) ( *( int64 * )KVA_ADDRESS( va ) )
#define KBF_ULINT( va ) ( *( uint64 * )KVA_ADDRESS( va ) )
#define KBF_REAL( va ) ( *( float * )KVA_ADDRESS( va ) )
#define KBF_LREAL( va ) ( *( real64 * )KVA_ADDRESS( va ) )
#define KBF_TIME( va ) ( *( uint32 * )KVA_ADDRESS( va ) )
#define KBF_DATE( va ) ( *( uint32 * )KVA_ADDRESS( va ) )
#define KBF_VA( va ) ( *( typVa * )KVA_ADDRESS( va ) )

/* A DATE counts seconds; the day part drops the time of day. */
#define DATE_DAY_ONLY( value ) ( ( value ) - ( value ) % 86400u )

/* System variables. */
#define VMO_SYSVA_RESMODE ( ( typVa ) 0 )
#define VMO_RESMODE_RS 2

/* TIME is a 32-bit count of milliseconds: its sums and differences wrap
   modulo 2^32 like every other 32-bit integer's. The generated code reduces
   them modulo this value, computed in 64 bits. */
#define VMO_MODULO_TIME 0x100000000ull
#define VMO_MAX_UINT32 0xFFFFFFFFu
/* The difference of two DATEs that TIME cannot hold (negative, or more than
   the largest TIME): the largest TIME. */
#define VMO_TIME_WRAP VMO_MAX_UINT32

/* A DINT or LINT quotient wraps in its width as the sums do: the smallest
   value divided by -1 is itself (C leaves that quotient undefined). The
   divisor is checked for zero before the call. */
static inline int32 kerDivDint( int32 dividend, int32 divisor )
{
    return divisor == -1 ? ( int32 )( 0u - ( uint32 )dividend ) : dividend / divisor;
}

static inline int64 kerDivLint( int64 dividend, int64 divisor )
{
    return divisor == -1 ? ( int64 )( 0ull - ( uint64 )dividend ) : dividend / divisor;
}

/* Parameter type macros. */
#define VMO_TYPBOOL 1
#define VMO_TYPDINT 2
#define VMO_TYPREAL 3
#define VMO_TYPSTRING 4
#define VMO_TYPTIME 5
#define VMO_TYPSINT 6
#define VMO_TYPUSINT 7
#define VMO_TYPINT 8
#define VMO_TYPUINT 9
#define VMO_TYPUDINT 10
#define VMO_TYPLINT 11
#define VMO_TYPULINT 12
#define VMO_TYPDATE 13
#define VMO_TYPLREAL 14
#define VMO_TYPBLOCK 15

/* One slot of the parameter table of calls. */
typedef struct {
    uint16 huType;
    typVa Va;
} strParamVa;

#define VMO_FCALL_MAXPARAM 64

/* Code types of a step's actions. */
#define VMO_TICEXEC_SFCSTP_P1 1
#define VMO_TICEXEC_SFCSTP_N 2
#define VMO_TICEXEC_SFCSTP_P0 3

/* I/O references of output variables. */
#define DKER_IOREF( va, n ) ( ( void )( va ), ( void )( n ) )
#define BOOL_IOREF( va, n ) DKER_IOREF( va, n )
#define SINT_IOREF( va, n ) DKER_IOREF( va, n )
#define USINT_IOREF( va, n ) DKER_IOREF( va, n )
#define INT_IOREF( va, n ) DKER_IOREF( va, n )
#define UINT_IOREF( va, n ) DKER_IOREF( va, n )
#define DINT_IOREF( va, n ) DKER_IOREF( va, n )
#define UDINT_IOREF( va, n ) DKER_IOREF( va, n )
#define LINT_IOREF( va, n ) DKER_IOREF( va, n )
#define ULINT_IOREF( va, n ) DKER_IOREF( va, n )
#define REAL_IOREF( va, n ) DKER_IOREF( va, n )
#define LREAL_IOREF( va, n ) DKER_IOREF( va, n )
#define TIME_IOREF( va, n ) DKER_IOREF( va, n )
#define DATE_IOREF( va, n ) DKER_IOREF( va, n )
#define STRING_IOREF( va, n ) DKER_IOREF( va, n )
#define BLOCK_IOREF( va, n ) DKER_IOREF( va, n )

/* What a resource's own C adds. */
#include <dker0res.h>

#endif
