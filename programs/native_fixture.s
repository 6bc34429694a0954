; A program that exercises what translated code must get right: loops, subroutines, a jump table, branches
; across pages, read-modify-write on RAM, instructions that run on into the next 4 KB page or 1 KB window,
; code copied into RAM, BRK, a frame IRQ held off by SEI and let in by CLI, DMC and OAM DMA, and PPU
; writes in the middle of the picture.

.include "nes.inc"

ines_header 0, 2, 1, VERTICAL
vectors nmi, reset, irq

DMCADDR = $4012
DMCLEN  = $4013

.zeropage
drawn:   .res 1                 ; set by the NMI handler
frame:   .res 1
counter: .res 2
breaks:  .res 1
irqs:    .res 1
pointer: .res 2
table:   .res 16

.segment "OAM"
oam: .res 256

.bss
ram_code: .res 32

.code
reset:
    init_console
    ldx #ram_routine_end - ram_routine - 1
:   lda ram_routine, x          ; code that runs from RAM
    sta ram_code, x
    dex
    bpl :-
    lda #$4F                    ; DMC: loop, fastest rate, from $C000
    sta DMCFREQ
    lda #<((dmc_sample - $C000) / 64)
    sta DMCADDR
    lda #1
    sta DMCLEN
    lda #$10
    sta APUSTATUS
    lda #$00                    ; the frame counter raises its IRQ
    sta APUFRAME
    lda #%10000000
    sta PPUCTRL

main:
    jsr count_down
    jsr modify_ram
    lda frame
    and #3
    jsr dispatch_table
    jsr ram_code
    jsr across_pages
    jsr far_code
    lda frame
    and #7
    bne :+
    brk
    .byte $00
:   jsr mid_frame
    cli                         ; the frame IRQ that waited behind I
    nop
    nop
    sei
:   lda drawn
    beq :-
    lda #0
    sta drawn
    jmp main

; A loop that branches back across a page boundary.
count_down:
    ldx #40
    ldy #0
    .align 256
    .res 250, $EA
@loop:
    iny
    dey
    iny
    dex                         ; the next page starts here or near
    bne @loop
    sty counter
    rts

modify_ram:
    inc counter
    bne :+
    inc counter + 1
:   ldx #15
:   lda table, x
    asl a
    rol table, x
    lsr table + 1
    ror table + 2
    dec table, x
    adc frame
    sta table, x
    dex
    bpl :-
    rts

; A computed jump through a table of four handlers.
dispatch_table:
    asl a
    tax
    lda handlers, x
    sta pointer
    lda handlers + 1, x
    sta pointer + 1
    jmp (pointer)
handler_0:
    lda #$11
    sta table
    rts
handler_1:
    ldx table + 3
    stx table + 4
    rts
handler_2:
    ldy #8
:   dey
    bne :-
    rts
handler_3:
    lda table + 5
    eor #$FF
    sta table + 5
    rts
handlers:
    .addr handler_0, handler_1, handler_2, handler_3

; Burns cycles into the picture, then writes the PPU there.
mid_frame:
    ldx #0
:   inx
    bne :-
:   inx
    bne :-
    lda frame
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
    lda #%00011110
    sta PPUMASK
    rts

across_pages:
    jmp window_code

ram_routine:
    lda table + 6
    clc
    adc #3
    sta table + 6
    rts
ram_routine_end:

nmi:
    pha
    lda #>oam
    sta OAMDMA
    inc frame
    lda #1
    sta drawn
    pla
    rti

; BRK and the frame IRQ share the vector; the B bit on the stack tells them apart.
irq:
    pha
    txa
    pha
    tsx
    lda $0103, x
    and #$10
    beq @irq
    inc breaks
    jmp @done
@irq:
    inc irqs
    lda APUSTATUS               ; acknowledges the frame IRQ
@done:
    pla
    tax
    pla
    rti

; Instructions whose operands lie in the next 1 KB window or 4 KB page.
.segment "WINDOW"
window_code:
    nop
    nop
    nop
    lda #$21                    ; $93FF-$9400: its operand is in the next window
    sta table + 7
    jmp page_9

.segment "PAGE_9"
page_9:
    nop
    nop
    nop
    ldx #$33                    ; $9FFD-$9FFE
    stx table + 8               ; $9FFF-$A000: runs on into the next page
    jmp page_a

.segment "PAGE_A"
page_a:
    nop
    nop
    ldy #$44                    ; $AFFC-$AFFD
    sty ram_code + 31           ; $AFFE-$B000: two bytes in the next page
    jmp page_b

.segment "PAGE_B"
page_b:
    nop
    nop
    nop
    nop
    nop
    nop
    nop                         ; $BFFE
    iny                         ; $BFFF: its dummy read is the next page's first byte
    sty table + 9
    rts

.segment "SAMPLES"
dmc_sample:
    .byte $55, $AA, $0F, $F0, $33, $CC, $99, $66, $55, $AA, $0F, $F0, $33, $CC, $99, $66, $00

.segment "FAR"
far_code:
    lda table + 10
    ldx #0
:   clc
    adc table, x
    inx
    cpx #16
    bne :-
    sta table + 10
    rts
