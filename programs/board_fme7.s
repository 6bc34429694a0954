; Checks the FME-7's banking, mirroring, ROM and RAM at $6000, and IRQ.
.include "board_check.inc"

ines_header 69, 8, 16, 0

COMMAND   = $8000
PARAMETER = $A000

CHR0         = 0
PRG_6000     = 8
PRG_8000     = 9
PRG_A000     = 10
PRG_C000     = 11
MIRRORING    = 12
IRQ_CONTROL  = 13
COUNTER_LOW  = 14
COUNTER_HIGH = 15

.macro send number, value
    store COMMAND, number
    store PARAMETER, value
.endmacro

checks:
    send PRG_8000, 4
    send PRG_A000, 13
    send PRG_C000, 2
    expect_cpu $8000, 4
    expect_cpu $A000, 13
    expect_cpu $DFFF, 2

    send PRG_6000, $C0
    store $6000, $5A
    send PRG_6000, 7
    expect_cpu $6000, 7
    send PRG_6000, $40 ; RAM, but not enabled
    expect_open_bus $6000
    send PRG_6000, $C0
    expect_cpu $6000, $5A

    send CHR0, 100
    send CHR0 + 7, 33
    expect_ppu $0000, 100
    expect_ppu $1C00, 33

    expect_mirroring $2800, $2400
    send MIRRORING, 1
    expect_mirroring $2400, $2800

    send COUNTER_LOW, <500
    send COUNTER_HIGH, >500
    cli
    send IRQ_CONTROL, $81
    wait_turns 94
    expect_cpu irq_count, 0
    wait_turns 4
    expect_cpu irq_count, 1
    rts

irq:
    pha
    inc irq_count
    send IRQ_CONTROL, 0
    pla
    rti
