/* Small definitions of the kernel services for the tests that compile and
   run generated POU code on the host. The last warning posted is kept so
   that a test can check it. The standard functions and blocks compute what
   the simulator's library computes, so that both targets agree. */
/* The monotonic clock of the timers. */
#define _POSIX_C_SOURCE 199309L
#include <dsys0def.h>
#include <dker0def.h>
#include <dker0pro.h>
#include <dker0tic.h>
#include <dker0ste.h>
#include <dker0pdf.h>
#include <dusf0std.h>
#include <dfbl0std.h>
#include <dfbl0sfc.h>
#include <dwng0def.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The kernel memory of the host build. A typVa is used as an offset into it, as StrAt shows, so
   generated code and these services see the same variables. */
uchar dsysKerBuf[DSYS_KERBUF_SIZE];
uint32 dsysLastWarning;
uint32 dsysLastWarningPou;

/* Each call overwrites the code and POU of the one before, so a test sees the latest warning and
   not how many were posted. */
void dsysWngSet( uint32 code, uint32 pou )
{
    dsysLastWarning = code;
    dsysLastWarningPou = pou;
}

/* memmove rather than memcpy, so source and destination may overlap. */
void dsysMemCpy( void * destination, const void * source, size_t size ) { memmove( destination, source, size ); }

/* A STRING starts with its capacity in byte 0 and its current length in byte 1, and its text
   begins at byte 3. The functions below go by the length byte and write no terminating zero, so a
   STRING holds at most 255 characters. */
static uchar * StrAt( typVa va ) { return dsysKerBuf + va; }

void kerStrCpy( typVa destination, typVa source )
{
    uchar * d = StrAt( destination );
    const uchar * s = StrAt( source );
    /* The shorter of the source's length and the destination's capacity. Seven characters copied
       into a STRING of capacity 5 leave the first five and a length of 5; the capacity byte itself
       is never written. */
    uchar length = s[1] < d[0] ? s[1] : d[0];
    memmove( d + 3, s + 3, length );
    d[1] = length;
}

void kerStrCat( typVa result, typVa first, typVa second )
{
    uchar * r = StrAt( result );
    const uchar * a = StrAt( first );
    const uchar * b = StrAt( second );
    /* Both operands are gathered here before the result is touched, because the result may be the
       same variable as one of them. Two full STRINGs need 510 bytes, which fits. */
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
    /* The lengths are compared first, so memcmp runs only when both texts have the same number of
       characters. The capacities play no part: equal texts in STRINGs of different size are equal. */
    return ( uchar ) ( a[1] == b[1] && memcmp( a + 3, b + 3, a[1] ) == 0 );
}

/* Compares the bytes of the common length as unsigned values and lets the lengths decide only when
   those agree, so "AB" comes before "ABC" but "B" comes after "ABC". The sign of the result
   matters, not its size. */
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
    /* Returns 1 for a real source, and then sets only *real; the caller has to have initialised
       *whole. For the other types both outputs are set and 0 is returned. */
    switch ( type )
    {
    case TIC_BOOL: *whole = KBF_BOOL( source ) != 0; break;
    case TIC_SINT: *whole = KBF_SINT( source ); break;
    case TIC_USINT: *whole = KBF_USINT( source ); break;
    case TIC_INT: *whole = KBF_INT( source ); break;
    case TIC_UINT: *whole = KBF_UINT( source ); break;
    case TIC_DINT: *whole = KBF_DINT( source ); break;
    case TIC_UDINT: case TIC_TIME: case TIC_DATE: *whole = KBF_UDINT( source ); break;
    /* Both 64-bit types are read as the same bits. A ULINT above the LINT range is therefore
       negative in *whole, which is why the conversion to a real below goes through uint64 for that
       type. */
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
    /* Follows the contract of CastRead: 1 means that the text was a real and only *real was set.
       Text that is no number reads as 0. */
    const uchar * s = StrAt( source );
    char text[256];
    char * end = NULL;
    unsigned long long magnitude = 0;
    int negative;
    /* The text carries no terminating zero, so it is copied and given one before the C library
       parses it. 255 characters and the zero just fill the 256 bytes. */
    memcpy( text, s + 3, s[1] );
    text[s[1]] = '\0';
    if ( strcmp( text, "TRUE" ) == 0 || strcmp( text, "FALSE" ) == 0 )
    {
        *whole = text[0] == 'T';
        *real = ( real64 ) *whole;
        return 0;
    }
    /* A whole number up to a ULINT's largest (its bits, stored by the
       result's type); a negative one as a LINT. */
    negative = text[strspn( text, " \t" )] == '-';
    if ( negative )
        *whole = strtoll( text, &end, 10 );
    else
        *whole = ( int64 ) ( magnitude = strtoull( text, &end, 10 ) );
    /* The whole-number parser stops at the first character it cannot use. If that is a point or an
       exponent the text is read again from its start as a real: "2.5" stops at the point, and
       "1e3" at the e, giving 1000. */
    if ( end && ( *end == '.' || *end == 'e' || *end == 'E' ) )
    {
        *real = strtod( text, NULL );
        return 1;
    }
    *real = negative ? ( real64 ) *whole : ( real64 ) magnitude;
    /* The real comes from the unsigned magnitude for texts without a minus sign, so
       "18446744073709551615" becomes about 1.8E19, although its bits in *whole read as -1. */
    return 0;
}

/* A number written into a STRING, cut at the STRING's length. */
static void CastWriteString( typVa result, typVa source, uint16 sourceType, int64 whole, real64 real )
{
    /* Formats by the type of the source, not by the size of the value. TIME and DATE fall under
       the default and come out as their plain number. */
    uchar * r = StrAt( result );
    char text[64];
    size_t length;
    switch ( sourceType )
    {
    case TIC_BOOL: strcpy( text, whole ? "TRUE" : "FALSE" ); break;
    case TIC_REAL: case TIC_LREAL: snprintf( text, sizeof text, "%g", real ); break;
    /* Read again from the source as unsigned, because whole holds the same bits as a signed number
       and would print large values with a minus sign. */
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
    /* The value has to lie in the range of int64, as C leaves the conversion undefined outside it.
       The cast drops the fraction, so rest has the sign of real and lies strictly between -1 and
       1. */
    int64 whole = ( int64 ) real; /* towards zero */
    real64 rest = real - ( real64 ) whole;
    /* An exact half moves away from zero only when the truncated number is odd: 2.5 stays 2, 3.5
       becomes 4, -2.5 stays -2 and -3.5 becomes -4. */
    if ( rest > 0.5 || ( rest == 0.5 && ( whole & 1 ) ) )
        ++whole;
    else if ( rest < -0.5 || ( rest == -0.5 && ( whole & 1 ) ) )
        --whole;
    return whole;
}

/* Converts in two steps: the source is read into a whole number and a real, then the result type
   picks one of them and narrows it. A new type needs a case in the reader as well as in the switch
   at the end. */
void ticCast( typVa result, typVa source, uint16 resultType, uint16 sourceType )
{
    int64 whole = 0;
    real64 real = 0;
    int isReal;
    if ( sourceType == TIC_STRING && resultType == TIC_STRING )
    {
        /* Copied directly, since a detour through a number would lose the text. */
        kerStrCpy( result, source );
        return;
    }
    /* Whichever reader runs, isReal tells whether whole is still to be derived from real. Both
       variables start at 0, so a reader may leave one of them alone. */
    isReal = sourceType == TIC_STRING ? CastReadString( source, &whole, &real )
                                      : CastRead( source, sourceType, &whole, &real );
    if ( resultType == TIC_STRING )
    {
        /* This comes before the rounding below, so a real keeps its fraction in the text. */
        CastWriteString( result, source, sourceType, whole, real );
        return;
    }
    if ( isReal )
        whole = RoundHalfEven( real );
    switch ( resultType )
    {
    /* The unrounded real is tested too: 0.3 rounds to 0 but still gives TRUE. */
    case TIC_BOOL: KBF_BOOL( result ) = ( uchar ) ( whole != 0 || real != 0 ); break;
    case TIC_SINT: KBF_SINT( result ) = ( char ) whole; break;
    /* Integer results keep the low bits of the number: an INT of 300 becomes a USINT of 44, which
       is 300 - 256. */
    case TIC_USINT: KBF_USINT( result ) = ( uchar ) whole; break;
    case TIC_INT: KBF_INT( result ) = ( int16 ) whole; break;
    case TIC_UINT: KBF_UINT( result ) = ( uint16 ) whole; break;
    case TIC_DINT: KBF_DINT( result ) = ( int32 ) whole; break;
    case TIC_UDINT: case TIC_TIME: case TIC_DATE: KBF_UDINT( result ) = ( uint32 ) whole; break;
    case TIC_LINT: case TIC_ULINT: KBF_LINT( result ) = whole; break;
    /* Real results take the value from before the rounding, so the fraction survives a cast from
       REAL to LREAL or from a STRING. */
    case TIC_REAL: KBF_REAL( result ) = ( float ) real; break;
    case TIC_LREAL: KBF_LREAL( result ) = real; break;
    default: break;
    }
}

uint32 steTimeRead( typVa step ) { return ( ( strSteInfo * ) KVA_ADDRESS( step ) )->luTimeInfo; }
/* Hands the child's own number back as its status, so a test can tell from the result which child
   was asked for. */
int32 pdfSfcStatusGet( uint16 child ) { return ( int32 ) child; }

/* Does nothing on the host and leaves the result variable as it was; a call to a C function or C
   function block has no effect beyond linking and returning. */
void kerUsfCall( typVa function, strParamVa * parameters, int32 count, strParamVa * result )
{
    (void) function, (void) parameters, (void) count, (void) result;
}
void kerFblCall( typVa block, strParamVa * parameters ) { (void) block, (void) parameters; }
/* The host has no chart engine: a test that runs the chart of an SFC
   function block sets the evolution of an instance's chart here (the
   instance is in the first parameter slot); without it a call does
   nothing. */
void ( *dsysSfcFblEvolve )( typVa instance );
void SFCFblCall( strParamVa * parameters )
{
    if ( dsysSfcFblEvolve ) dsysSfcFblEvolve( parameters[0].Va );
}
/* The last control of a child SFC: its action (1 start, 2 kill, 3 freeze,
   4 restart) and the child. */
int evoSfcLastAction;
uint16 evoSfcLastChild;
/* The four public controls below differ only in the action number they pass. Only the latest
   control is kept, so a test has to look between two controls to see both. */
static void SfcControl( int action, uint16 child )
{
    evoSfcLastAction = action;
    evoSfcLastChild = child;
}
void evoSfcStart( uint16 child ) { SfcControl( 1, child ); }
void evoSfcKill( uint16 child ) { SfcControl( 2, child ); }
void evoSfcFreeze( uint16 child ) { SfcControl( 3, child ); }
void evoSfcReStart( uint16 child ) { SfcControl( 4, child ); }
/* The last control of a child SFC of a function block's instance: its
   action (1 start, 2 kill, 3 freeze, 4 restart, 5 start at a step with
   values, 6 restart with values), the child's place and the number of
   parameters given with it. */
int evoSfcInstLastAction;
typVa evoSfcInstLastChild;
int32 evoSfcInstLastCount;
/* Keeps its record apart from that of SfcControl, so controls of a program's children and of an
   instance's children do not overwrite each other. */
static void SfcInstControl( int action, typVa child, int32 count )
{
    evoSfcInstLastAction = action;
    evoSfcInstLastChild = child;
    evoSfcInstLastCount = count;
}
void evoSfcInstStart( typVa child ) { SfcInstControl( 1, child, 0 ); }
void evoSfcInstKill( typVa child ) { SfcInstControl( 2, child, 0 ); }
void evoSfcInstFreeze( typVa child ) { SfcInstControl( 3, child, 0 ); }
void evoSfcInstReStart( typVa child ) { SfcInstControl( 4, child, 0 ); }
int32 evoSfcInstStatusGet( typVa child ) { return ( int32 ) child; }
/* The values themselves are not looked at; only their number is recorded. */
void evoSfcInstStartExt( typVa child, strParamVa * parameters, int32 count ) { (void) parameters, SfcInstControl( 5, child, count ); }
void evoSfcInstReStartExt( typVa child, strParamVa * parameters, int32 count ) { (void) parameters, SfcInstControl( 6, child, count ); }

/* ------------------------------------------------------------------------
   The standard functions, called by their numbers in the library. */

enum
{
    /* The numbers run on from 11, so USF_SQRT is 12 and USF_ADD is 23. Callers pass these numbers,
       so a name inserted in the middle would shift each one after it. The ANY_TO names also have
       to stay together, because usfStdCall recognises them by their range. */
    USF_ABS = 11, USF_SQRT, USF_LN, USF_LOG, USF_EXP, USF_SIN, USF_COS, USF_TAN, USF_ASIN,
    USF_ACOS, USF_ATAN, USF_TRUNC, USF_ADD, USF_MUL, USF_SUB, USF_DIV, USF_MOD, USF_EXPT,
    USF_MOVE, USF_SHL, USF_SHR, USF_ROL, USF_ROR, USF_AND, USF_OR, USF_XOR, USF_NOT, USF_SEL,
    USF_MAX, USF_MIN, USF_LIMIT, USF_MUX, USF_GT, USF_GE, USF_EQ, USF_LE, USF_LT, USF_NE,
    USF_LEN, USF_LEFT, USF_RIGHT, USF_MID, USF_CONCAT, USF_INSERT, USF_DELETE, USF_REPLACE,
    USF_FIND, USF_ANY_TO_BOOL, USF_ANY_TO_SINT, USF_ANY_TO_INT, USF_ANY_TO_DINT,
    USF_ANY_TO_LINT, USF_ANY_TO_USINT, USF_ANY_TO_UINT, USF_ANY_TO_UDINT, USF_ANY_TO_ULINT,
    USF_ANY_TO_REAL, USF_ANY_TO_LREAL, USF_ANY_TO_TIME, USF_ANY_TO_DATE, USF_ANY_TO_STRING,
    /* The generated code computes SUB_DATE_DATE itself; the number is the
       library's, for a caller that calls it. */
    USF_SUB_DATE_DATE, USF_ADD_TIME, USF_SUB_TIME, USF_MUL_TIME, USF_DIV_TIME
};

/* What a type is: the kinds of values the functions tell apart. */
enum { KIND_BOOL, KIND_SIGNED, KIND_UNSIGNED, KIND_REAL, KIND_TIME, KIND_STRING, KIND_OTHER };

/* A type not listed here is KIND_OTHER, which the functions below handle like an unsigned number
   of the width that BitsOf gives. */
static int KindOf( uint16 type )
{
    switch ( type )
    {
    case VMO_TYPBOOL: return KIND_BOOL;
    case VMO_TYPSINT: case VMO_TYPINT: case VMO_TYPDINT: case VMO_TYPLINT: return KIND_SIGNED;
    case VMO_TYPUSINT: case VMO_TYPUINT: case VMO_TYPUDINT: case VMO_TYPULINT: return KIND_UNSIGNED;
    case VMO_TYPREAL: case VMO_TYPLREAL: return KIND_REAL;
    case VMO_TYPTIME: return KIND_TIME;
    case VMO_TYPSTRING: return KIND_STRING;
    default: return KIND_OTHER;
    }
}

/* The default of 32 covers DINT, UDINT, REAL and TIME. The width decides which buffer access
   BitsAt and PutBits use, so a new type of another size has to be listed here. */
static int BitsOf( uint16 type )
{
    switch ( type )
    {
    case VMO_TYPBOOL: return 1;
    case VMO_TYPSINT: case VMO_TYPUSINT: return 8;
    case VMO_TYPINT: case VMO_TYPUINT: return 16;
    case VMO_TYPLINT: case VMO_TYPULINT: case VMO_TYPLREAL: return 64;
    default: return 32;
    }
}

/* The widest case is separate because C leaves a shift of a 64-bit value by 64 undefined. MaskOf(
   8 ) is 0xFF. */
static uint64 MaskOf( int bits ) { return bits >= 64 ? ~( uint64 ) 0 : ( ( uint64 ) 1 << bits ) - 1; }

/* The smallest LINT, written without a shift into the sign bit (which C
   leaves undefined). */
#define KER_LINT_MIN ( -9223372036854775807LL - 1 )

/* The raw bits of an integer-like value, zero-extended. */
static uint64 BitsAt( typVa va, uint16 type )
{
    switch ( BitsOf( type ) )
    {
    case 1: case 8: return KBF_USINT( va );
    case 16: return KBF_UINT( va );
    case 64: return KBF_ULINT( va );
    default: return KBF_UDINT( va );
    }
}

/* A signed value sign-extended; any other integer-like value as it is. */
static int64 WholeAt( typVa va, uint16 type )
{
    uint64 bits = BitsAt( va, type );
    int width = BitsOf( type );
    /* A SINT holding 0xFE has bit 7 set, so the bits above it are filled with ones and the value
       reads as -2; as a USINT it stays 254. LINT is left out because it has no higher bits to
       fill. */
    if ( KindOf( type ) == KIND_SIGNED && width < 64 && ( bits >> ( width - 1 ) ) & 1 )
        bits |= ~MaskOf( width );
    return ( int64 ) bits;
}

static real64 RealAt( typVa va, uint16 type )
{
    if ( type == VMO_TYPREAL ) return KBF_REAL( va );
    if ( type == VMO_TYPLREAL ) return KBF_LREAL( va );
    /* ULINT needs its own line, since WholeAt would return values above the LINT range as
       negative. */
    if ( type == VMO_TYPULINT ) return ( real64 ) KBF_ULINT( va );
    return ( real64 ) WholeAt( va, type );
}

/* Stores the bits of an integer-like value in its type's width. */
static void PutBits( typVa va, uint16 type, uint64 bits )
{
    /* Bits beyond the width are dropped, which gives the wrap-around of the integer types. BOOL is
       the exception: any set bit makes it TRUE, so callers must clear bits that do not belong to
       it. */
    switch ( BitsOf( type ) )
    {
    case 1: KBF_BOOL( va ) = ( uchar ) ( bits != 0 ); break;
    case 8: KBF_USINT( va ) = ( uchar ) bits; break;
    case 16: KBF_UINT( va ) = ( uint16 ) bits; break;
    case 64: KBF_ULINT( va ) = bits; break;
    default: KBF_UDINT( va ) = ( uint32 ) bits; break;
    }
}

static void PutReal( typVa va, uint16 type, real64 value )
{
    if ( type == VMO_TYPLREAL )
        KBF_LREAL( va ) = value;
    else
        KBF_REAL( va ) = ( float ) value;
}

/* A STRING result cut at the capacity of the variable that takes it. */
static void PutText( typVa va, const uchar * text, unsigned length )
{
    uchar * r = StrAt( va );
    if ( length > r[0] ) length = r[0];
    /* memmove, because text may point into the very STRING that takes the result, as in a MOVE of
       a variable to itself. */
    memmove( r + 3, text, length );
    r[1] = ( uchar ) length;
}

/* Copies one value of the parameter table into the result. */
static void PutValue( const strParamVa * value, const strParamVa * result )
{
    /* The source's type selects the path and the result's type sets the stored width. The bits are
       taken zero-extended, so a negative value is kept only if the result is no wider than the
       source. */
    if ( value->huType == VMO_TYPSTRING )
        PutText( result->Va, StrAt( value->Va ) + 3, StrAt( value->Va )[1] );
    else if ( KindOf( value->huType ) == KIND_REAL )
        PutReal( result->Va, result->huType, RealAt( value->Va, value->huType ) );
    else
        PutBits( result->Va, result->huType, BitsAt( value->Va, value->huType ) );
}

/* Orders two values of one type: below 0, 0 or above 0 (STRINGs by their
   bytes, then their lengths). */
static int Order( const strParamVa * a, const strParamVa * b )
{
    /* The type of the first value selects the comparison for both. Signed numbers need their own
       case because as raw bits -1 would be larger than 1; BOOL, TIME and unsigned types are
       ordered correctly by their bits. */
    switch ( KindOf( a->huType ) )
    {
    case KIND_REAL:
    {
        real64 x = RealAt( a->Va, a->huType ), y = RealAt( b->Va, b->huType );
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case KIND_SIGNED:
    {
        int64 x = WholeAt( a->Va, a->huType ), y = WholeAt( b->Va, b->huType );
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case KIND_STRING:
    {
        int32 c = kerStrLexCmp( a->Va, b->Va );
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default:
    {
        uint64 x = BitsAt( a->Va, a->huType ), y = BitsAt( b->Va, b->huType );
        return x < y ? -1 : x > y ? 1 : 0;
    }
    }
}

static void Warn( uint16 type )
{
    /* Stays in force for types without a code of their own, among them REAL and TIME. */
    uint32 code = VMO_KWNG_TICDIVZ;
    switch ( type )
    {
    case VMO_TYPSINT: code = VMO_KWNG_TICSINTDIVZ; break;
    case VMO_TYPDINT: code = VMO_KWNG_TICDINTDIVZ; break;
    case VMO_TYPINT: code = VMO_KWNG_TICINTDIVZ; break;
    case VMO_TYPUSINT: code = VMO_KWNG_TICUSINTDIVZ; break;
    case VMO_TYPUINT: code = VMO_KWNG_TICUINTDIVZ; break;
    case VMO_TYPUDINT: code = VMO_KWNG_TICUDINTDIVZ; break;
    case VMO_TYPLINT: code = VMO_KWNG_TICLINTDIVZ; break;
    case VMO_TYPULINT: code = VMO_KWNG_TICULINTDIVZ; break;
    case VMO_TYPLREAL: code = VMO_KWNG_TICLREALDIVZ; break;
    default: break;
    }
    dsysWngSet( code, 0 );
}

/* ADD, MUL, SUB, DIV and MOD over the inputs in order, in their type's
   width; a zero divisor gives the type's zero and posts its warning. */
static void Arithmetic( int32 function, const strParamVa * in, int32 count, const strParamVa * result )
{
    /* The type of the first input governs how the others are read, so all inputs must have that
       type. */
    uint16 type = in[0].huType;
    int kind = KindOf( type );
    int32 k;
    if ( kind == KIND_REAL )
    {
        real64 acc = RealAt( in[0].Va, type );
        for ( k = 1; k < count; ++k )
        {
            real64 y = RealAt( in[k].Va, type );
            if ( function == USF_DIV && y == 0 )
            {
                Warn( type );
                acc = 0;
                /* Ends the whole chain: the inputs after a zero divisor are not applied, and the
                   warning is posted once. */
                break;
            }
            acc = function == USF_ADD ? acc + y : function == USF_SUB ? acc - y
                : function == USF_MUL ? acc * y : acc / y;
            /* Rounds to single precision after each step, so a chain of REALs gives what separate
               REAL operations would, not the result of one calculation in double precision. */
            if ( type == VMO_TYPREAL ) acc = ( float ) acc;
        }
        PutReal( result->Va, result->huType, acc );
        return;
    }
    {
        /* The running value is kept twice: acc holds its raw bits for the operations where the
           sign makes no difference, sacc the signed number for DIV and MOD. Both have to be
           brought up to date after each step. */
        uint64 acc = BitsAt( in[0].Va, type );
        int64 sacc = WholeAt( in[0].Va, type );
        for ( k = 1; k < count; ++k )
        {
            uint64 y = BitsAt( in[k].Va, type );
            int64 sy = WholeAt( in[k].Va, type );
            if ( ( function == USF_DIV || function == USF_MOD ) && y == 0 )
            {
                Warn( type );
                acc = 0;
                break;
            }
            switch ( function )
            {
            case USF_ADD: acc += y; break;
            case USF_SUB: acc -= y; break;
            case USF_MUL: acc *= y; break;
            case USF_DIV:
                /* Dividing the smallest LINT by -1 has no result in 64 bits and is undefined in C,
                   so the dividend is kept, which is the wrapped quotient. The remainder in the
                   same case is 0. */
                if ( kind == KIND_SIGNED )
                    acc = sacc == KER_LINT_MIN && sy == -1 ? acc : ( uint64 ) ( sacc / sy );
                else
                    acc /= y;
                break;
            default:
                if ( kind == KIND_SIGNED )
                    acc = sacc == KER_LINT_MIN && sy == -1 ? 0 : ( uint64 ) ( sacc % sy );
                else
                    acc %= y;
                break;
            }
            /* Cuts the step to the type's width before the next one uses it, then rebuilds the
               signed value. For SINT, 100 + 100 gives 0xC8, which is -56; for a chain, -7 / 2
               gives 0xFD, so the next divisor is applied to -3. */
            acc &= MaskOf( BitsOf( type ) );
            sacc = ( int64 ) acc;
            if ( kind == KIND_SIGNED && BitsOf( type ) < 64 && ( acc >> ( BitsOf( type ) - 1 ) ) & 1 )
                sacc = ( int64 ) ( acc | ~MaskOf( BitsOf( type ) ) );
        }
        PutBits( result->Va, result->huType, acc );
    }
}

/* Returns what the C library gives, including its NaN or infinity for an argument outside the
   domain, such as the root of -1. No warning is posted here. */
static real64 RealFunction( int32 function, real64 x )
{
    switch ( function )
    {
    case USF_SQRT: return sqrt( x );
    case USF_LN: return log( x );
    case USF_LOG: return log10( x );
    case USF_EXP: return exp( x );
    case USF_SIN: return sin( x );
    case USF_COS: return cos( x );
    case USF_TAN: return tan( x );
    case USF_ASIN: return asin( x );
    case USF_ACOS: return acos( x );
    default: return atan( x );
    }
}

static void Shift( int32 function, const strParamVa * in, const strParamVa * result )
{
    uint16 type = in[0].huType;
    int width = BitsOf( type );
    uint64 mask = MaskOf( width );
    /* The bits are zero-extended even for signed types, so a right shift brings in zeros: the INT
       -8 (0xFFF8) shifted right by one becomes 0x7FFC, not -4. */
    uint64 bits = BitsAt( in[0].Va, type ) & mask;
    int64 n = WholeAt( in[1].Va, in[1].huType );
    uint64 r = 0;
    /* A negative count returns the input as it is. The type is tested as well, because a large
       ULINT count also looks negative in n and has to be treated as a large count. */
    if ( KindOf( in[1].huType ) == KIND_SIGNED && n < 0 )
    {
        PutBits( result->Va, result->huType, bits );
        return;
    }
    if ( function == USF_SHL )
        r = ( uint64 ) n >= ( uint64 ) width ? 0 : bits << n;
    else if ( function == USF_SHR )
        r = ( uint64 ) n >= ( uint64 ) width ? 0 : bits >> n;
    else
    {
        /* Rotations repeat after the width, so the count is reduced first. A right rotation is
           then done as the matching left one: 3 to the right in 16 bits is 13 to the left. */
        int k = ( int ) ( ( uint64 ) n % ( uint64 ) width );
        int left = function == USF_ROL ? k : ( width - k ) % width;
        /* A rotation by 0 is separate because it would otherwise shift right by the full width.
           For a USINT of 0x81 rotated left by 1, the parts 0x102 and 0x01 join to 0x103, and the
           mask leaves 0x03. */
        r = left == 0 ? bits : ( bits << left ) | ( bits >> ( width - left ) );
    }
    PutBits( result->Va, result->huType, r & mask );
}

static void Logic( int32 function, const strParamVa * in, int32 count, const strParamVa * result )
{
    uint64 r = BitsAt( in[0].Va, in[0].huType );
    int32 k;
    if ( function == USF_NOT )
    {
        /* BOOL needs the logical NOT: ~1 still has bits set, and PutBits would store that as TRUE. */
        PutBits( result->Va, result->huType, in[0].huType == VMO_TYPBOOL ? !r : ~r );
        return;
    }
    for ( k = 1; k < count; ++k )
    {
        uint64 b = BitsAt( in[k].Va, in[k].huType );
        r = function == USF_AND ? r & b : function == USF_OR ? r | b : r ^ b;
    }
    PutBits( result->Va, result->huType, r );
}

static uchar Compare( int32 function, const strParamVa * in, int32 count )
{
    int32 k;
    /* Only neighbours are compared, and the first pair that fails ends the test. GT over 5, 3, 1
       holds as 5 > 3 and 3 > 1, while NE over 1, 2, 1 also holds, because the two ones are never
       compared with each other. */
    for ( k = 1; k < count; ++k )
    {
        int o = Order( &in[k - 1], &in[k] );
        int holds = function == USF_GT ? o > 0 : function == USF_GE ? o >= 0
                  : function == USF_EQ ? o == 0 : function == USF_LE ? o <= 0
                  : function == USF_LT ? o < 0 : o != 0;
        if ( !holds ) return FALSE;
    }
    return TRUE;
}

/* A length or position argument. */
static int64 CountAt( const strParamVa * value )
{
    /* A ULINT above the LINT range is capped at the largest LINT; otherwise it would turn negative
       and be refused instead of meaning "as many as there are". */
    if ( KindOf( value->huType ) == KIND_UNSIGNED && value->huType == VMO_TYPULINT &&
         KBF_ULINT( value->Va ) > ( uint64 ) 0x7FFFFFFFFFFFFFFFull )
        return 0x7FFFFFFFFFFFFFFFll;
    return WholeAt( value->Va, value->huType );
}

static void Strings( int32 function, const strParamVa * in, int32 count, const strParamVa * result )
{
    const uchar * a = StrAt( in[0].Va );
    uchar text[512];
    unsigned length = a[1];
    int32 k;
    /* Works on a copy of the first text, and the result is written last. The result may therefore
       be the same variable as any of the inputs. The 512 bytes hold two texts of 255 characters,
       the most that a step below puts together. */
    memcpy( text, a + 3, length );
    switch ( function )
    {
    case USF_LEN:
        KBF_INT( result->Va ) = ( int16 ) length;
        return;
    case USF_FIND:
    {
        const uchar * b = StrAt( in[1].Va );
        unsigned at;
        int16 found = 0;
        /* The search stops where the rest is shorter than the text looked for. Positions count
           from 1, so "CA" in "ABCABC" is found at index 2 and gives 3; 0 means not found, which is
           also the answer for an empty search text. */
        for ( at = 0; b[1] != 0 && at + b[1] <= length && !found; ++at )
            if ( memcmp( text + at, b + 3, b[1] ) == 0 ) found = ( int16 ) ( at + 1 );
        KBF_INT( result->Va ) = found;
        return;
    }
    case USF_LEFT:
    case USF_RIGHT:
    {
        int64 l = CountAt( &in[1] );
        /* A negative length counts as 0 and one beyond the text as the whole text, so the start
           computed for RIGHT cannot fall before the first character. */
        unsigned n = l < 0 ? 0 : l > ( int64 ) length ? length : ( unsigned ) l;
        PutText( result->Va, function == USF_LEFT ? text : text + length - n, n );
        return;
    }
    case USF_MID:
    {
        int64 l = CountAt( &in[1] ), p = CountAt( &in[2] );
        if ( l < 0 || p < 1 || p > ( int64 ) length )
            PutText( result->Va, text, 0 );
        else
            PutText( result->Va, text + p - 1, ( unsigned ) ( l > ( int64 ) length - p + 1 ? ( int64 ) length - p + 1 : l ) );
        return;
    }
    case USF_CONCAT:
        for ( k = 1; k < count; ++k )
        {
            const uchar * b = StrAt( in[k].Va );
            memcpy( text + length, b + 3, b[1] );
            length += b[1];
            /* Capping after each input keeps the next memcpy inside the buffer, as 255 + 255 is
               less than 512. */
            if ( length > 255 ) length = 255;
        }
        PutText( result->Va, text, length );
        return;
    case USF_INSERT:
    {
        const uchar * b = StrAt( in[1].Va );
        int64 p = CountAt( &in[2] );
        /* P is the number of characters that stay in front: 0 inserts before the text and its full
           length appends. "xy" put into "ABCD" with P = 2 gives "ABxyCD". Any other P leaves the
           text unchanged. */
        if ( p >= 0 && p <= ( int64 ) length )
        {
            /* The tail has to move before the new text is written into the gap, and the two ranges
               can overlap, hence memmove. */
            memmove( text + p + b[1], text + p, length - ( unsigned ) p );
            memcpy( text + p, b + 3, b[1] );
            length += b[1];
        }
        PutText( result->Va, text, length );
        return;
    }
    default: /* DELETE and REPLACE: L characters from position P */
    {
        /* REPLACE has its new text as the second input, so its length and position come one place
           later than those of DELETE. */
        int at = function == USF_DELETE ? 1 : 2;
        int64 l = CountAt( &in[at] ), p = CountAt( &in[at + 1] );
        if ( l >= 0 && p >= 1 && p <= ( int64 ) length )
        {
            unsigned from = ( unsigned ) p - 1;
            unsigned n = l > ( int64 ) ( length - from ) ? length - from : ( unsigned ) l;
            /* The tail is saved before anything is written, because a longer replacement would
               overwrite it. Deleting 2 characters from position 3 of "ABCDE" keeps "AB", saves "E"
               and joins them to "ABE". With a length or position out of range the text is returned
               unchanged. */
            uchar rest[256];
            unsigned restLength = length - from - n;
            memcpy( rest, text + from + n, restLength );
            length = from;
            if ( function == USF_REPLACE )
            {
                const uchar * b = StrAt( in[1].Va );
                memcpy( text + length, b + 3, b[1] );
                length += b[1];
            }
            memcpy( text + length, rest, restLength );
            length += restLength;
        }
        PutText( result->Va, text, length );
        return;
    }
    }
}

/* MUL_TIME and DIV_TIME: a TIME times or divided by a number. An integer
   factor wraps the product in TIME's 32 bits, an integer divisor truncates
   toward zero; a real one rounds the milliseconds to the nearest, halves to
   the even one. A zero divisor gives T#0s and the division warning. */
static void TimeScaled( int32 function, const strParamVa * in, const strParamVa * result )
{
    uint64 ms = KBF_TIME( in[0].Va );
    int kind = KindOf( in[1].huType );
    /* Tested through RealAt so that one check covers integer and real divisors alike, and before
       the integer division below, where a zero would be undefined. */
    if ( function == USF_DIV_TIME && RealAt( in[1].Va, in[1].huType ) == 0 )
    {
        Warn( in[0].huType );
        KBF_TIME( result->Va ) = 0;
        return;
    }
    if ( kind == KIND_SIGNED || kind == KIND_UNSIGNED )
    {
        int64 k = kind == KIND_SIGNED ? WholeAt( in[1].Va, in[1].huType ) : ( int64 ) BitsAt( in[1].Va, in[1].huType );
        KBF_TIME( result->Va ) = ( uint32 ) ( function == USF_MUL_TIME ? ms * ( uint64 ) k : ( uint64 ) ( ( int64 ) ms / k ) );
        return;
    }
    {
        real64 x = RealAt( in[1].Va, in[1].huType );
        /* The result is rounded and not cut: 5 ms times 0.5 is 2.5 and gives 2 ms, 7 ms times 0.5
           is 3.5 and gives 4 ms. */
        real64 r = function == USF_MUL_TIME ? ( real64 ) ms * x : ( real64 ) ms / x;
        /* The range is checked because RoundHalfEven converts to int64. NaN fails both comparisons
           and so gives 0 as well. */
        KBF_TIME( result->Va ) = r >= -9223372036854775808.0 && r < 9223372036854775808.0
                                     ? ( uint32 ) ( uint64 ) RoundHalfEven( r ) : 0;
    }
}

/* Results are written through result->Va, and mostly in the type given by result->huType, so the
   caller has to fill in both before the call. An unknown number leaves the result untouched. */
void usfStdCall( typVa function, strParamVa * parameters, int32 count, strParamVa * result )
{
    const strParamVa * in = parameters;
    const strParamVa * best = in;
    int32 k;
    switch ( ( int32 ) function )
    {
    case USF_ABS:
        if ( KindOf( in[0].huType ) == KIND_REAL )
            PutReal( result->Va, result->huType, fabs( RealAt( in[0].Va, in[0].huType ) ) );
        else if ( KindOf( in[0].huType ) == KIND_SIGNED && WholeAt( in[0].Va, in[0].huType ) < 0 )
            PutBits( result->Va, result->huType, ( uint64 ) 0 - BitsAt( in[0].Va, in[0].huType ) );
        else
            PutValue( in, result );
        return;
    case USF_SQRT: case USF_LN: case USF_LOG: case USF_EXP: case USF_SIN: case USF_COS:
    case USF_TAN: case USF_ASIN: case USF_ACOS: case USF_ATAN:
        PutReal( result->Va, result->huType, RealFunction( ( int32 ) function, RealAt( in[0].Va, in[0].huType ) ) );
        return;
    case USF_TRUNC:
    {
        real64 t = trunc( RealAt( in[0].Va, in[0].huType ) );
        /* Outside the range of int64 the conversion would be undefined, so such values and NaN
           give 0. */
        int64 whole = t >= -9223372036854775808.0 && t < 9223372036854775808.0 ? ( int64 ) t : 0;
        PutBits( result->Va, result->huType, ( uint64 ) whole );
        return;
    }
    case USF_ADD: case USF_MUL: case USF_SUB: case USF_DIV: case USF_MOD:
        Arithmetic( ( int32 ) function, in, count, result );
        return;
    case USF_SUB_DATE_DATE:
    {
        uint32 a = KBF_DATE( in[0].Va ), b = KBF_DATE( in[1].Va );
        /* The difference is multiplied by 1000 to get the milliseconds of a TIME. It is checked by
           a division beforehand, because the product itself would already have wrapped. A first
           date earlier than the second gives the same VMO_TIME_WRAP. */
        KBF_TIME( result->Va ) = a < b || a - b > VMO_MAX_UINT32 / 1000 ? VMO_TIME_WRAP : ( a - b ) * 1000;
        return;
    }
    case USF_ADD_TIME: case USF_SUB_TIME:
        /* TIME is calculated as a 32-bit unsigned number, so sums and differences wrap at 32 bits. */
        Arithmetic( function == USF_ADD_TIME ? USF_ADD : USF_SUB, in, count, result );
        return;
    case USF_MUL_TIME: case USF_DIV_TIME:
        TimeScaled( ( int32 ) function, in, result );
        return;
    case USF_EXPT:
        PutReal( result->Va, result->huType, pow( RealAt( in[0].Va, in[0].huType ), RealAt( in[1].Va, in[1].huType ) ) );
        return;
    case USF_MOVE:
        PutValue( in, result );
        return;
    case USF_SHL: case USF_SHR: case USF_ROL: case USF_ROR:
        Shift( ( int32 ) function, in, result );
        return;
    case USF_AND: case USF_OR: case USF_XOR: case USF_NOT:
        Logic( ( int32 ) function, in, count, result );
        return;
    case USF_SEL:
        /* FALSE selects the first of the two values and TRUE the second. */
        PutValue( KBF_BOOL( in[0].Va ) ? &in[2] : &in[1], result );
        return;
    case USF_MAX: case USF_MIN:
        /* The comparison is strict, so among equal inputs the first one stays selected. best
           starts at the first input, which is also the result when there is only one. */
        for ( k = 1; k < count; ++k )
            if ( function == USF_MAX ? Order( &in[k], best ) > 0 : Order( &in[k], best ) < 0 ) best = &in[k];
        PutValue( best, result );
        return;
    case USF_LIMIT:
        /* The inputs are the lower limit, the value and the upper limit. The upper one is applied
           last and wins if the limits are crossed: limits 10 and 5 with the value 7 give first 10
           and then 5. */
        best = Order( &in[1], &in[0] ) < 0 ? &in[0] : &in[1];
        PutValue( Order( best, &in[2] ) > 0 ? &in[2] : best, result );
        return;
    case USF_MUX:
    {
        /* A selector out of range selects the first input. */
        int64 selector = WholeAt( in[0].Va, in[0].huType );
        /* count includes the selector, so count - 1 values can be chosen, numbered from 0. A ULINT
           selector too large for a LINT looks negative and also ends at the first value. */
        PutValue( selector < 0 || selector >= count - 1 ? &in[1] : &in[1 + selector], result );
        return;
    }
    case USF_GT: case USF_GE: case USF_EQ: case USF_LE: case USF_LT: case USF_NE:
        KBF_BOOL( result->Va ) = Compare( ( int32 ) function, in, count );
        return;
    case USF_LEN: case USF_LEFT: case USF_RIGHT: case USF_MID: case USF_CONCAT: case USF_INSERT:
    case USF_DELETE: case USF_REPLACE: case USF_FIND:
        Strings( ( int32 ) function, in, count, result );
        return;
    default:
        /* The target type is taken from the result variable and not from the function's number, so
           the two have to agree. */
        if ( function >= USF_ANY_TO_BOOL && function <= USF_ANY_TO_STRING )
            ticCast( result->Va, in[0].Va, result->huType, in[0].huType );
        return;
    }
}

/* ------------------------------------------------------------------------
   The standard function blocks, called by their class numbers. What a
   block keeps beside its instance (the previous value of an edge input, a
   timer's running time) is kept here by the instance's address. */

enum { FBL_SR = 1, FBL_RS, FBL_R_TRIG, FBL_F_TRIG, FBL_CTU, FBL_CTD, FBL_CTUD, FBL_TP, FBL_TON, FBL_TOF };

/* These structures are laid directly over the instance in kernel memory. The order, types and
   padding of their fields have to match the instance layout that the caller uses. */
typedef struct { uchar S1, R, Q1; } strFblSr;
typedef struct { uchar CLK, Q; } strFblTrig;
typedef struct { uchar CU, R; int16 PV; uchar Q; int16 CV; } strFblCtu;
typedef struct { uchar CD, LD; int16 PV; uchar Q; int16 CV; } strFblCtd;
typedef struct { uchar CU, CD, R, LD; int16 PV; uchar QU, QD; int16 CV; } strFblCtud;
typedef struct { uchar IN; uint32 PT; uchar Q; uint32 ET; } strFblTimer;

typedef struct
{
    /* The block number this entry was last used for; 0, the start value, is no block's number. */
    int32 classNumber;
    /* The last state of up to two edge inputs. Only CTUD uses the second place, for CD. */
    uchar previous[2];
    uchar running;
    /* The clock at the previous call and the time counted so far. Time is added up from call to
       call, so a timer advances only when its block is called. */
    uint32 last;
    uint64 elapsed;
} strFblHidden;

/* One entry for each offset in the kernel buffer, so an instance finds its state by its address
   without any registration. The entries last as long as the program and are cleared only by a
   change of class in fblStdCall. */
static strFblHidden fblHidden[DSYS_KERBUF_SIZE];

static uint32 NowMs( void )
{
    struct timespec now;
    clock_gettime( CLOCK_MONOTONIC, &now );
    /* The milliseconds wrap after 2^32, about 49.7 days. Only differences between two readings are
       used, so the starting point does not matter. */
    return ( uint32 ) ( ( uint64 ) now.tv_sec * 1000u + ( uint64 ) now.tv_nsec / 1000000u );
}

static uchar Rising( uchar now, uchar * previous )
{
    /* Updates the memory on each call, so it may be called just once per input and cycle; a second
       call would no longer see the edge. */
    uchar edge = ( uchar ) ( now && !*previous );
    *previous = now;
    return edge;
}

static void StartTiming( strFblHidden * h, uint32 now )
{
    /* Sets last to the current time, so an Elapse in the same call adds 0. With a PT of 0 the
       timer therefore expires in the very call that starts it. */
    h->running = 1;
    h->elapsed = 0;
    h->last = now;
}

/* Counts the time since the previous call; TRUE when PT is reached (the
   timer stops then). */
static uchar Elapse( strFblHidden * h, uint32 now, uint32 pt )
{
    /* The unsigned 32-bit difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it
       gives 32 ms. Two calls must lie less than one full turn of the clock apart. */
    h->elapsed += ( uint32 ) ( now - h->last );
    /* Capped so that the value still fits ET and can reach even the largest PT. */
    if ( h->elapsed > 0xFFFFFFFFu ) h->elapsed = 0xFFFFFFFFu;
    h->last = now;
    if ( h->elapsed < pt ) return FALSE;
    /* Set back to exactly PT, so that ET does not show the overshoot of a late call. */
    h->elapsed = pt;
    h->running = 0;
    return TRUE;
}

static void Timer( int32 number, strFblTimer * t, strFblHidden * h )
{
    uint32 now = NowMs();
    if ( number == FBL_TP )
    {
        /* The edge is taken first, so the memory is kept up to date while a pulse runs; a new edge
           during the pulse does not restart it. */
        if ( Rising( t->IN, &h->previous[0] ) && !h->running ) StartTiming( h, now );
        if ( h->running )
        {
            t->Q = ( uchar ) !Elapse( h, now, t->PT );
            t->ET = ( uint32 ) h->elapsed;
        }
        /* Tested again rather than as an else, because Elapse may just have ended the pulse. ET
           then stays at PT while IN is TRUE and goes to 0 once IN is FALSE, so a pulse outlasts a
           short IN. */
        if ( !h->running )
        {
            t->Q = FALSE;
            if ( !t->IN ) t->ET = 0;
        }
    }
    else if ( number == FBL_TON )
    {
        /* Taken before the test of IN, so that a FALSE input is remembered and the next TRUE
           counts as an edge. */
        uchar rising = Rising( t->IN, &h->previous[0] );
        uchar done;
        if ( !t->IN )
        {
            h->running = 0;
            t->Q = FALSE;
            t->ET = 0;
            return;
        }
        if ( rising ) StartTiming( h, now );
        /* Once PT is reached the timer holds Q until IN falls. */
        done = ( uchar ) ( !h->running || Elapse( h, now, t->PT ) );
        t->Q = done;
        t->ET = done ? t->PT : ( uint32 ) h->elapsed;
    }
    else
    {
        /* The old state is saved before it is overwritten, because TOF starts on the falling edge,
           which Rising does not report. */
        uchar wasIn = h->previous[0];
        h->previous[0] = t->IN;
        if ( t->IN )
        {
            /* A return of IN during the delay cancels it; the next falling edge starts again from
               0. */
            h->running = 0;
            t->Q = TRUE;
            t->ET = 0;
            return;
        }
        if ( wasIn ) StartTiming( h, now );
        /* Reached with IN FALSE when the delay is over or IN has never been TRUE. ET is left
           alone, so after the delay it goes on showing PT until IN returns. */
        if ( !h->running )
        {
            t->Q = FALSE;
            return;
        }
        t->Q = ( uchar ) !Elapse( h, now, t->PT );
        t->ET = ( uint32 ) h->elapsed;
    }
}

/* Only the first parameter is used, as the address of the instance. The inputs are read from the
   instance and the outputs written back to it, so the caller has to store the inputs before the
   call. */
void fblStdCall( typVa block, strParamVa * parameters )
{
    typVa va = parameters[0].Va;
    void * instance = KVA_ADDRESS( va );
    strFblHidden * h = &fblHidden[va % DSYS_KERBUF_SIZE];
    int32 number = ( int32 ) block;
    /* An address used by another class before starts with cleared memory, so old edges or times of
       a different block do not leak in. The first call for an address passes here too, since block
       numbers start at 1. */
    if ( h->classNumber != number )
    {
        memset( h, 0, sizeof *h );
        h->classNumber = number;
    }
    switch ( number )
    {
    case FBL_SR:
    case FBL_RS:
    {
        strFblSr * b = ( strFblSr * ) instance;
        /* The two differ only when both inputs are TRUE: RS then gives FALSE because the reset
           wins, SR gives TRUE because the set wins. With both FALSE, Q1 keeps its value from the
           instance. */
        b->Q1 = number == FBL_RS ? ( uchar ) ( !b->R && ( b->S1 || b->Q1 ) )
                                 : ( uchar ) ( b->S1 || ( !b->R && b->Q1 ) );
        break;
    }
    case FBL_R_TRIG:
    {
        strFblTrig * b = ( strFblTrig * ) instance;
        b->Q = Rising( b->CLK, &h->previous[0] );
        break;
    }
    case FBL_F_TRIG:
    {
        /* The memory starts FALSE and holds NOT CLK. */
        strFblTrig * b = ( strFblTrig * ) instance;
        /* The cleared memory stands for a CLK that was TRUE, so a first call with CLK FALSE
           already reports an edge. */
        b->Q = ( uchar ) ( !b->CLK && !h->previous[0] );
        h->previous[0] = ( uchar ) !b->CLK;
        break;
    }
    case FBL_CTU:
    {
        strFblCtu * b = ( strFblCtu * ) instance;
        /* The edge is taken before R is looked at, so one that arrives during a reset is used up
           and is not counted later. */
        uchar up = Rising( b->CU, &h->previous[0] );
        if ( b->R )
            b->CV = 0;
        else if ( up && b->CV < 32767 )
            ++b->CV;
        /* Worked out on each call, so a changed PV shows at once, and a PV of 0 gives TRUE before
           anything was counted. */
        b->Q = ( uchar ) ( b->CV >= b->PV );
        break;
    }
    case FBL_CTD:
    {
        strFblCtd * b = ( strFblCtd * ) instance;
        /* As in CTU, an edge that comes while LD is TRUE is used up. */
        uchar down = Rising( b->CD, &h->previous[0] );
        if ( b->LD )
            b->CV = b->PV;
        else if ( down && b->CV > -32768 )
            --b->CV;
        b->Q = ( uchar ) ( b->CV <= 0 );
        break;
    }
    case FBL_CTUD:
    {
        strFblCtud * b = ( strFblCtud * ) instance;
        uchar up = Rising( b->CU, &h->previous[0] );
        /* Both edges are taken on each call with a memory of their own, whichever branch follows.
           R goes before LD and LD before counting; edges on CU and CD in the same call cancel out
           and leave CV as it is. */
        uchar down = Rising( b->CD, &h->previous[1] );
        if ( b->R )
            b->CV = 0;
        else if ( b->LD )
            b->CV = b->PV;
        else if ( up && !down && b->CV < 32767 )
            ++b->CV;
        else if ( down && !up && b->CV > -32768 )
            --b->CV;
        b->QU = ( uchar ) ( b->CV >= b->PV );
        b->QD = ( uchar ) ( b->CV <= 0 );
        break;
    }
    case FBL_TP:
    case FBL_TON:
    case FBL_TOF:
        /* The three timers share one instance layout, so Timer gets the number to tell them apart. */
        Timer( number, ( strFblTimer * ) instance, h );
        break;
    default:
        break;
    }
}
