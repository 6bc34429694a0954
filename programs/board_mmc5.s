; Checks the MMC5's PRG modes, work RAM pages and their lock, ExRAM as the CPU sees it in each mode, the
; nametable sources with fill mode, the timer IRQ, the scanline IRQ's status bits, and the multiplier for
; every pair of factors against a running sum.
.include "board_check.inc"

ines_header 5, 8, 16, 0, 2 ; 16 KB of work RAM

PRG_MODE   = $5100
CHR_MODE   = $5101
PROTECT1   = $5102
PROTECT2   = $5103
EXRAM_MODE = $5104
NT_MAPPING = $5105
FILL_TILE  = $5106
FILL_ATTR  = $5107
RAM_PAGE   = $5113
PRG_8000   = $5114
PRG_A000   = $5115
PRG_C000   = $5116
PRG_E000   = $5117
IRQ_LINE   = $5203
IRQ_STATUS = $5204
FACTOR_A   = $5205
FACTOR_B   = $5206
TIMER_LOW  = $5209
TIMER_HIGH = $520A
EXRAM      = $5C00

ROM = $80

.zeropage
timer_status: .res 1
sum_low:      .res 1
sum_high:     .res 1
factor:       .res 1

.code

checks:
    ; Mode 3: four 8 KB windows.
    store PRG_8000, ROM | 3
    store PRG_A000, ROM | 5
    store PRG_C000, ROM | 7
    expect_cpu $8000, 3
    expect_cpu $A000, 5
    expect_cpu $DFFF, 7
    ; Mode 2: 16 KB at $8000, from an even bank.
    store PRG_MODE, 2
    store PRG_A000, ROM | 9
    store PRG_C000, ROM | 2
    expect_cpu $8000, 8
    expect_cpu $BFFF, 9
    expect_cpu $C000, 2
    ; Mode 1: two 16 KB windows.
    store PRG_MODE, 1
    store PRG_A000, ROM | 4
    expect_cpu $8000, 4
    expect_cpu $A000, 5
    expect_cpu $C000, 14
    ; Mode 0: 32 KB.
    store PRG_MODE, 0
    expect_cpu $8000, 12
    expect_cpu $A000, 13
    store PRG_MODE, 3

    ; Work RAM stays locked until both registers hold their keys.
    store RAM_PAGE, 0
    store $6000, $11
    expect_cpu $6000, 0
    store PROTECT1, 2
    store PROTECT2, 1
    store $6000, $11
    store RAM_PAGE, 4  ; the second 8 KB
    store $6000, $44
    expect_cpu $6000, $44
    store RAM_PAGE, 0
    expect_cpu $6000, $11
    store PROTECT2, 3
    store $6000, $99
    expect_cpu $6000, $11
    store PROTECT2, 1
    ; A page in a PRG window, written there.
    store PRG_8000, 4
    expect_cpu $8000, $44
    store $9FFF, $5A
    store PRG_8000, ROM | 3
    store RAM_PAGE, 4
    expect_cpu $7FFF, $5A

    ; ExRAM: 2 reads and writes, 3 only reads, 0 and 1 store 0 outside the frame and do not answer.
    store EXRAM_MODE, 2
    store EXRAM, $5A
    store EXRAM + 5, $3C
    expect_cpu EXRAM, $5A
    store EXRAM_MODE, 3
    store EXRAM, $33
    expect_cpu EXRAM, $5A
    store EXRAM_MODE, 0
    store EXRAM + 1, $77
    expect_open_bus EXRAM + 1
    store EXRAM_MODE, 2
    expect_cpu EXRAM + 1, 0

    ; Nametables: fill mode, ExRAM, and the console's two pages.
    store EXRAM_MODE, 1
    store NT_MAPPING, $FF
    store FILL_TILE, $42
    store FILL_ATTR, 2
    expect_ppu $2005, $42
    expect_ppu $2FC0, $AA
    store NT_MAPPING, $AA
    expect_ppu $2405, $3C
    store NT_MAPPING, $44 ; vertical
    expect_mirroring $2800, $2400
    store NT_MAPPING, $50 ; horizontal
    expect_mirroring $2400, $2800

    ; The timer counts CPU cycles; its flag reads $80 once.
    cli
    store TIMER_HIGH, >500
    store TIMER_LOW, <500
    wait_turns 88
    expect_cpu irq_count, 0
    wait_turns 20
    expect_cpu irq_count, 1
    expect_cpu timer_status, $80
    expect_cpu TIMER_LOW, 0
    sei

    ; The scanline IRQ: in frame while rendering, pending at line 100.
    wait_vblank
    store IRQ_LINE, 100
    store IRQ_STATUS, $80
    store PPUMASK, $18
    wait_vblank
    lda IRQ_STATUS ; in vertical blank: out of the frame
    and #$40
    expect 0
    ldy #15
to_line_100:       ; about 150 lines
    wait_turns 0
    dey
    bne to_line_100
    expect_cpu IRQ_STATUS, $C0
    expect_cpu IRQ_STATUS, $40 ; the read acknowledged it
    store PPUMASK, 0
    store IRQ_STATUS, 0

    ; $5205 and $5206 against a + a + ... for all 65,536 pairs.
    lda #0
    sta factor
each_a:
    lda factor
    sta FACTOR_A
    lda #0
    sta sum_low
    sta sum_high
    tay
each_b:
    sty FACTOR_B
    lda FACTOR_A
    cmp sum_low
    bne wrong_product
    lda FACTOR_B
    cmp sum_high
    bne wrong_product
    clc
    lda sum_low
    adc factor
    sta sum_low
    bcc next_b
    inc sum_high
next_b:
    iny
    bne each_b
    inc factor
    bne each_a
    rts
wrong_product:
    sta found
    jmp fail

irq:
    pha
    lda TIMER_LOW
    sta timer_status
    inc irq_count
    pla
    rti
