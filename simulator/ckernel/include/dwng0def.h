/* Warning codes of the kernel: divisions by zero by operand type. */
#ifndef DWNG0DEF_H
#define DWNG0DEF_H

#define VMO_KWNG_TICDIVZ 0x100u
#define VMO_KWNG_TICSINTDIVZ 0x101u
#define VMO_KWNG_TICDINTDIVZ 0x102u
#define VMO_KWNG_TICINTDIVZ 0x104u
#define VMO_KWNG_TICUSINTDIVZ 0x105u
#define VMO_KWNG_TICUINTDIVZ 0x106u
#define VMO_KWNG_TICUDINTDIVZ 0x107u
#define VMO_KWNG_TICLINTDIVZ 0x108u
#define VMO_KWNG_TICULINTDIVZ 0x109u
#define VMO_KWNG_TICLREALDIVZ 0x10Bu

#endif
