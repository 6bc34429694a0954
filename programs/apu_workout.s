; Keeps every corner of the APU busy, differently in every frame: all five channels with envelopes and sweeps,
; both frame-counter modes, both IRQs, OAM and DMC DMA and the pads.
;
; Stretches of 32 frames alternate. In a calm one only the interrupt handlers touch the APU, as in a game. In a
; hectic one the main loop also starts and stops short samples at random moments while it reads registers with
; side effects, so that fetches and their aborts land on every kind of cycle.
;
; Everything read from a register goes into `checksum`, and everything random depends on it.

.include "nes.inc"

TONES      = $4000 ; four registers each for pulse 1, pulse 2, triangle and noise
DMCLEVEL   = $4011
DMCADDRESS = $4012
DMCLENGTH  = $4013

ALL_TONES  = %01111
DMC        = %10000
HECTIC     = 32    ; bit of `frame`

ines_header 0, 2, 1, 0
vectors nmi, reset, irq

.zeropage
frame_irqs: .res 2 ; tests read these two counters at $00 and $02
dmc_irqs:   .res 2
frame:      .res 1
checksum:   .res 1
seed:       .res 2

.segment "OAM"
sprites: .res 256

.macro increment word
    .local done
    inc word
    bne done
    inc word + 1
done:
.endmacro

.code
reset:
    init_console
    inc seed
    lda #ALL_TONES
    sta APUSTATUS
    lda #$80
    sta PPUCTRL
    cli

main:
    lda frame
    and #HECTIC
    beq main

    jsr random          ; a one-byte sample at one of the two fastest rates, at times looping or with its IRQ
    and #%11000001
    ora #%00001110
    sta DMCFREQ
    lda #0
    sta DMCLENGTH
    jsr random
    and #DMC
    ora #ALL_TONES
    sta APUSTATUS

    lda PPUDATA
    eor PPUDATA
    eor JOY1
    eor APUSTATUS
    jsr absorb

    jsr random          ; now and then long enough for the sample to run out
    tax
    bmi :+
    and #$07
    tax
:   dex
    bpl :-
    jmp main

nmi:
    pha
    txa
    pha
    lda #>sprites
    sta OAMDMA
    jsr read_pads
    jsr play_note
    inc frame
    lda frame
    and #$07
    bne :+
    jsr change_rhythm
:   pla
    tax
    pla
    rti

irq:
    pha
    lda APUSTATUS       ; acknowledges the frame IRQ
    bpl not_dmc
    increment dmc_irqs
    pha
    lda #ALL_TONES | DMC
    sta APUSTATUS       ; acknowledges the DMC's and plays the sample again
    pla
not_dmc:
    asl
    bpl :+
    increment frame_irqs
:   jsr absorb
    pla
    rti

read_pads:
    ldx #1
    stx JOY1
    dex
    stx JOY1
    ldx #8
:   lda JOY2
    asl
    eor JOY1
    jsr absorb
    dex
    bne :-
    rts

; Random values into the four registers of the next tone channel.
play_note:
    lda frame
    and #$03
    asl
    asl
    tax
:   jsr random
    sta TONES, x
    inx
    txa
    and #$03
    bne :-
    rts

; A new frame-counter mode and a new sample. High addresses run on past $FFFF.
change_rhythm:
    jsr random
    sta APUFRAME
    jsr random
    sta DMCFREQ
    jsr random
    sta DMCLEVEL
    jsr random
    sta DMCADDRESS
    jsr random
    and #$0F
    sta DMCLENGTH
    lda #ALL_TONES | DMC
    sta APUSTATUS
    rts

; Folds A into the checksum.
absorb:
    asl checksum
    adc checksum
    sta checksum
    rts

; Returns a random byte in A: a 16-bit shift register, mixed with the checksum.
random:
    lda seed
    .repeat 3
    asl
    rol seed + 1
    bcc :+
    eor #$39
:
    .endrepeat
    sta seed
    eor checksum
    rts

.segment "SAMPLES"
.repeat $3F00, index
    .byte <(index * index / 7 + index / 3)
.endrepeat
