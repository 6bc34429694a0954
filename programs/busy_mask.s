; Keeps the CPU where it used to be clocked in full: the main loop writes the PPU's mask register over and
; over, each value a little different, and the DMC's interrupt runs a handler that sums a table in RAM. The
; handler restarts a one-byte sample at the fastest rate, which raises the interrupt again as soon as its
; byte is fetched: the line stays high through most of the handler, masked by I, and the next interrupt
; follows each RTI within an instruction. Once in 256 writes the main loop masks interrupts for a while, so
; that one waits for its CLI.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, irq

DMCADDR = $4012
DMCLEN  = $4013

.zeropage
frame:   .res 1
counter: .res 1
sum:     .res 2
irqs:    .res 2
table:   .res 16

.code
reset:
    init_console
    ldx #15
:   txa
    asl
    sta table, x
    dex
    bpl :-
    lda #$8F                    ; DMC: interrupt, no loop, fastest rate
    sta DMCFREQ
    lda #<((dmc_sample - $C000) / 64)
    sta DMCADDR
    lda #0                      ; one byte
    sta DMCLEN
    lda #$10
    sta APUSTATUS
    lda #$80
    sta PPUCTRL
    cli
    ldx #0
main:
    lda masks, x
    sta PPUMASK
    inc counter
    inx
    bne main
    ; Once in 256 writes a stretch with interrupts masked, in which the interrupt comes and waits for the CLI.
    sei
    ldy #40
:   dey
    bne :-
    cli
    jmp main

nmi:
    inc frame
    rti

; Restarts the sample, which also acknowledges the interrupt, then does some work in RAM.
irq:
    pha
    tya
    pha
    lda #$10
    sta APUSTATUS
    ldy #11
:   lda table, y
    clc
    adc sum
    sta sum
    lda table + 1, y
    adc sum + 1
    sta sum + 1
    dey
    bpl :-
    inc irqs
    bne :+
    inc irqs + 1
:   pla
    tay
    pla
    rti

.rodata
; Background and sprites on, the left columns shown or masked, an emphasis bit now and then.
masks:
    .repeat 256, index
    .byte $18 | ((index & 3) << 1) | (((index >> 5) & 1) << 5)
    .endrepeat

.segment "SAMPLES"
dmc_sample:
    .byte $55
