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

void ticCast( typVa result, typVa source, uint16 resultType, uint16 sourceType )
{
    (void) resultType;
    (void) sourceType;
    KBF_DINT( result ) = KBF_DINT( source );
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
void evoSfcStart( uint16 child ) { (void) child; }
void evoSfcKill( uint16 child ) { (void) child; }
void evoSfcFreeze( uint16 child ) { (void) child; }
void evoSfcReStart( uint16 child ) { (void) child; }
void evoSfcInstStart( typVa child ) { (void) child; }
void evoSfcInstKill( typVa child ) { (void) child; }
void evoSfcInstFreeze( typVa child ) { (void) child; }
void evoSfcInstReStart( typVa child ) { (void) child; }
int32 evoSfcInstStatusGet( typVa child ) { return ( int32 ) child; }
void evoSfcInstStartExt( typVa child, strParamVa * parameters, int32 count ) { (void) child, (void) parameters, (void) count; }
void evoSfcInstReStartExt( typVa child, strParamVa * parameters, int32 count ) { (void) child, (void) parameters, (void) count; }
