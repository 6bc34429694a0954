; Checks the MMC1's serial port, banking, mirroring and work RAM.
.include "board_check.inc"

ines_header 1, 8, 16, 0

CONTROL = $8000
CHR0    = $A000
CHR1    = $C000
PRG     = $E000

.macro shift_in register, value
    lda #(value)
    .repeat 5
    sta register
    lsr a
    .endrepeat
.endmacro

checks:
    ; Power-on fixes the last 16 KB at $C000.
    shift_in PRG, 3
    expect_cpu $8000, 6
    expect_cpu $BFFF, 7
    expect_cpu $C000, 14

    ; The other modes, with the bank that holds this program selected.
    shift_in PRG, 7
    shift_in CONTROL, %01010 ; first bank fixed, vertical
    expect_cpu $8000, 0
    expect_cpu $C000, 14
    expect_mirroring $2800, $2400
    shift_in CONTROL, %00011 ; 32 KB, horizontal
    expect_cpu $8000, 12
    expect_mirroring $2400, $2800

    ; INC writes $FF, which resets the port, and then $00, which must not count as a bit.
    store PRG, 1
    inc all_ones
    shift_in PRG, 2
    expect_cpu $8000, 4

    shift_in CHR0, 5
    shift_in CHR1, 9
    expect_ppu $0000, 16 ; 8 KB mode ignores the lowest bit and CHR1
    expect_ppu $1C00, 23
    shift_in CONTROL, %11111
    expect_ppu $0000, 20
    expect_ppu $1C00, 39

    store $6000, $5A
    expect_cpu $6000, $5A
    shift_in PRG, %10000
    expect_open_bus $6000
    rts

irq:
    rti

all_ones:
    .byte $FF
