/* Small definitions of the kernel services for the tests that compile and
   run generated POU code on the host. The last warning posted is kept so
   that a test can check it. */
#include <dsys0def.h>
#include <dker0def.h>
#include <dker0pro.h>
#include <dker0tic.h>
#include <dker0ste.h>
#include <dker0pdf.h>
#include <dusf0std.h>
#include <dfbl0std.h>
#include <dfbl0sfc.h>

#include <stdio.h>
#include <stdlib.h>

uchar dsysKerBuf[DSYS_KERBUF_SIZE];
uint32 dsysLastWarning;
uint32 dsysLastWarningPou;

void dsysWngSet( uint32 code, uint32 pou )
{
    dsysLastWarning = code;
    dsysLastWarningPou = pou;
}

void dsysMemCpy( void * destination, const void * source, size_t size ) { memmove( destination, source, size ); }

static uchar * StrAt( typVa va ) { return dsysKerBuf + va; }

void kerStrCpy( typVa destination, typVa source )
{
    uchar * d = StrAt( destination );
    const uchar * s = StrAt( source );
    uchar length = s[1] < d[0] ? s[1] : d[0];
    memmove( d + 3, s + 3, length );
    d[1] = length;
}

void kerStrCat( typVa result, typVa first, typVa second )
{
    uchar * r = StrAt( result );
    const uchar * a = StrAt( first );
    const uchar * b = StrAt( second );
    uchar buffer[512];
    unsigned length = ( unsigned ) a[1] + b[1];
    memcpy( buffer, a + 3, a[1] );
    memcpy( buffer + a[1], b + 3, b[1] );
    if ( length > r[0] ) length = r[0];
    memcpy( r + 3, buffer, length );
    r[1] = ( uchar ) length;
}

uchar kerStrEqu( typVa first, typVa second )
{
    const uchar * a = StrAt( first );
    const uchar * b = StrAt( second );
    return ( uchar ) ( a[1] == b[1] && memcmp( a + 3, b + 3, a[1] ) == 0 );
}

int32 kerStrLexCmp( typVa first, typVa second )
{
    const uchar * a = StrAt( first );
    const uchar * b = StrAt( second );
    uchar length = a[1] < b[1] ? a[1] : b[1];
    int c = memcmp( a + 3, b + 3, length );
    return c != 0 ? c : ( int32 ) a[1] - ( int32 ) b[1];
}

/* A number of any elementary type, read as a whole number and as a real. */
static int CastRead( typVa source, uint16 type, int64 * whole, real64 * real )
{
    switch ( type )
    {
    case TIC_BOOL: *whole = KBF_BOOL( source ) != 0; break;
    case TIC_SINT: *whole = KBF_SINT( source ); break;
    case TIC_USINT: *whole = KBF_USINT( source ); break;
    case TIC_INT: *whole = KBF_INT( source ); break;
    case TIC_UINT: *whole = KBF_UINT( source ); break;
    case TIC_DINT: *whole = KBF_DINT( source ); break;
    case TIC_UDINT: case TIC_TIME: case TIC_DATE: *whole = KBF_UDINT( source ); break;
    case TIC_LINT: case TIC_ULINT: *whole = KBF_LINT( source ); break;
    case TIC_REAL: *real = KBF_REAL( source ); return 1;
    case TIC_LREAL: *real = KBF_LREAL( source ); return 1;
    default: *whole = 0; break;
    }
    *real = type == TIC_ULINT ? ( real64 ) ( uint64 ) *whole : ( real64 ) *whole;
    return 0;
}

/* A STRING read as a number: TRUE and FALSE, a whole number or a real. */
static int CastReadString( typVa source, int64 * whole, real64 * real )
{
    const uchar * s = StrAt( source );
    char text[256];
    char * end = NULL;
    memcpy( text, s + 3, s[1] );
    text[s[1]] = '\0';
    if ( strcmp( text, "TRUE" ) == 0 || strcmp( text, "FALSE" ) == 0 )
    {
        *whole = text[0] == 'T';
        *real = ( real64 ) *whole;
        return 0;
    }
    *whole = strtoll( text, &end, 10 );
    if ( end && ( *end == '.' || *end == 'e' || *end == 'E' ) )
    {
        *real = strtod( text, NULL );
        return 1;
    }
    *real = ( real64 ) *whole;
    return 0;
}

/* A number written into a STRING, cut at the STRING's length. */
static void CastWriteString( typVa result, typVa source, uint16 sourceType, int64 whole, real64 real )
{
    uchar * r = StrAt( result );
    char text[64];
    size_t length;
    switch ( sourceType )
    {
    case TIC_BOOL: strcpy( text, whole ? "TRUE" : "FALSE" ); break;
    case TIC_REAL: case TIC_LREAL: snprintf( text, sizeof text, "%g", real ); break;
    case TIC_ULINT: snprintf( text, sizeof text, "%llu", ( unsigned long long ) KBF_ULINT( source ) ); break;
    default: snprintf( text, sizeof text, "%lld", ( long long ) whole ); break;
    }
    length = strlen( text );
    if ( length > r[0] ) length = r[0];
    memcpy( r + 3, text, length );
    r[1] = ( uchar ) length;
}

/* A real rounded to the nearest whole number, halves to the even one. */
static int64 RoundHalfEven( real64 real )
{
    int64 whole = ( int64 ) real; /* towards zero */
    real64 rest = real - ( real64 ) whole;
    if ( rest > 0.5 || ( rest == 0.5 && ( whole & 1 ) ) )
        ++whole;
    else if ( rest < -0.5 || ( rest == -0.5 && ( whole & 1 ) ) )
        --whole;
    return whole;
}

void ticCast( typVa result, typVa source, uint16 resultType, uint16 sourceType )
{
    int64 whole = 0;
    real64 real = 0;
    int isReal;
    if ( sourceType == TIC_STRING && resultType == TIC_STRING )
    {
        kerStrCpy( result, source );
        return;
    }
    isReal = sourceType == TIC_STRING ? CastReadString( source, &whole, &real )
                                      : CastRead( source, sourceType, &whole, &real );
    if ( resultType == TIC_STRING )
    {
        CastWriteString( result, source, sourceType, whole, real );
        return;
    }
    if ( isReal )
        whole = RoundHalfEven( real );
    switch ( resultType )
    {
    case TIC_BOOL: KBF_BOOL( result ) = ( uchar ) ( whole != 0 || real != 0 ); break;
    case TIC_SINT: KBF_SINT( result ) = ( char ) whole; break;
    case TIC_USINT: KBF_USINT( result ) = ( uchar ) whole; break;
    case TIC_INT: KBF_INT( result ) = ( int16 ) whole; break;
    case TIC_UINT: KBF_UINT( result ) = ( uint16 ) whole; break;
    case TIC_DINT: KBF_DINT( result ) = ( int32 ) whole; break;
    case TIC_UDINT: case TIC_TIME: case TIC_DATE: KBF_UDINT( result ) = ( uint32 ) whole; break;
    case TIC_LINT: case TIC_ULINT: KBF_LINT( result ) = whole; break;
    case TIC_REAL: KBF_REAL( result ) = ( float ) real; break;
    case TIC_LREAL: KBF_LREAL( result ) = real; break;
    default: break;
    }
}

uint32 steTimeRead( typVa step ) { return ( ( strSteInfo * ) KVA_ADDRESS( step ) )->luTimeInfo; }
int32 pdfSfcStatusGet( uint16 child ) { return ( int32 ) child; }

void usfStdCall( typVa function, strParamVa * parameters, int32 count, strParamVa * result )
{
    (void) function, (void) parameters, (void) count, (void) result;
}
void kerUsfCall( typVa function, strParamVa * parameters, int32 count, strParamVa * result )
{
    (void) function, (void) parameters, (void) count, (void) result;
}
void fblStdCall( typVa block, strParamVa * parameters ) { (void) block, (void) parameters; }
void kerFblCall( typVa block, strParamVa * parameters ) { (void) block, (void) parameters; }
void SFCFblCall( strParamVa * parameters ) { (void) parameters; }
/* The last control of a child SFC: its action (1 start, 2 kill, 3 freeze,
   4 restart) and the child. */
int evoSfcLastAction;
uint16 evoSfcLastChild;
static void SfcControl( int action, uint16 child )
{
    evoSfcLastAction = action;
    evoSfcLastChild = child;
}
void evoSfcStart( uint16 child ) { SfcControl( 1, child ); }
void evoSfcKill( uint16 child ) { SfcControl( 2, child ); }
void evoSfcFreeze( uint16 child ) { SfcControl( 3, child ); }
void evoSfcReStart( uint16 child ) { SfcControl( 4, child ); }
void evoSfcInstStart( typVa child ) { (void) child; }
void evoSfcInstKill( typVa child ) { (void) child; }
void evoSfcInstFreeze( typVa child ) { (void) child; }
void evoSfcInstReStart( typVa child ) { (void) child; }
int32 evoSfcInstStatusGet( typVa child ) { return ( int32 ) child; }
void evoSfcInstStartExt( typVa child, strParamVa * parameters, int32 count ) { (void) child, (void) parameters, (void) count; }
void evoSfcInstReStartExt( typVa child, strParamVa * parameters, int32 count ) { (void) child, (void) parameters, (void) count; }
