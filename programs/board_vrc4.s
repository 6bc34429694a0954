; Checks the VRC4's banking, mirroring, work RAM and IRQ, on the wiring that selects registers with A1 and A2.
.include "board_check.inc"

ines_header 21, 8, 16, 0

PRG0            = $8000
MIRRORING       = $9000
CONTROL         = $9004
PRG1            = $A000
IRQ_LATCH_LOW   = $F000
IRQ_LATCH_HIGH  = $F002
IRQ_CONTROL     = $F004
IRQ_ACKNOWLEDGE = $F006

RAM_ENABLE = $01
PRG_SWAP   = $02

.macro set_chr slot, bank
    store $B000 + slot / 2 * $1000 + slot .mod 2 * 4, bank & $0F
    store $B002 + slot / 2 * $1000 + slot .mod 2 * 4, bank >> 4
.endmacro

checks:
    store PRG0, 5
    store PRG1, 11
    expect_cpu $8000, 5
    expect_cpu $A000, 11
    expect_cpu $C000, 14
    expect_open_bus $6000

    store CONTROL, PRG_SWAP | RAM_ENABLE
    expect_cpu $8000, 14
    expect_cpu $C000, 5
    store $6000, $5A
    expect_cpu $6000, $5A

    set_chr 0, $35
    set_chr 3, $4A
    set_chr 7, $7F
    expect_ppu $0000, $35
    expect_ppu $0C00, $4A
    expect_ppu $1FFF, $7F

    expect_mirroring $2800, $2400
    store MIRRORING, 1
    expect_mirroring $2400, $2800

    ; Four scanlines are 455 cycles; the acknowledge then stops the counter.
    store IRQ_LATCH_LOW, $0C
    store IRQ_LATCH_HIGH, $0F
    cli
    store IRQ_CONTROL, $02
    wait_turns 85
    expect_cpu irq_count, 0
    wait_turns 4
    expect_cpu irq_count, 1
    wait_turns 0
    expect_cpu irq_count, 1
    rts

irq:
    inc irq_count
    sta IRQ_ACKNOWLEDGE
    rti
