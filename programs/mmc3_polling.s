; Polls the PPU's status and the APU's in a tight loop, as games that wait for sprite 0 do, on an MMC3 with
; rendering on: each frame the loop reads $4015 and $2002 until sprite 0 hits, moves the horizontal scroll
; there, and reads both again until the pre-render line clears the hit. Meanwhile the MMC3's scanline IRQ
; splits the screen twice at lines that change with the frame, switching a background CHR bank and the
; scroll; every 64 frames the pattern tables swap, so that A12 rises from the sprites or from the tiles.
; About 2,000 reads of each register a frame.

.include "nes.inc"

ines_header 4, 8, 16, VERTICAL

.include "mmc3.inc"

PULSE1_VOLUME = $4000
PULSE1_HIGH   = $4003

SPLITS = 2

.zeropage
frame:    .res 2
splits:   .res 1        ; left in this frame
polls:    .res 1        ; what the last read of $4015 returned
sprites = $0200

.segment "BANKS"
    .res 1, 0

vectors nmi, reset, irq

.code
.include "timing.inc"

reset:
    init_console
    jsr measure_region

    mmc3_chr_in_order ; CHR banks 0-7 in order

    ppu_address $3F00
    ldx #0
:   txa
    asl
    asl
    adc #$07
    and #$3F
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ppu_address $2000
    random_video_pages 8

    random_sprites
    ; Sprite 0 in front, over the middle of the picture, its tile opaque in every bank.
    lda #56
    sta sprites
    lda #1
    sta sprites + 1
    lda #0
    sta sprites + 2
    lda #120
    sta sprites + 3

    ; A pulse whose length runs out now and then, so that $4015 changes.
    lda #$01
    sta APUSTATUS
    lda #$30
    sta PULSE1_VOLUME

    lda #$88
    sta PPUCTRL
    cli

; Waits for sprite 0, reading both status registers as it does; a frame that ends without the hit starts
; the wait again.
wait_hit:
    lda APUSTATUS
    bit PPUSTATUS
    bvs hit
    bpl wait_hit
    sta polls
    jmp wait_hit
hit:
    sta polls
    lda frame
    and #$1F
    sta PPUSCROLL
    lda #0
    sta PPUSCROLL
wait_clear:
    lda APUSTATUS
    bit PPUSTATUS
    bvs wait_clear
    sta polls
    jmp wait_hit

nmi:
    pha
    txa
    pha
    tya
    pha
    lda #0
    sta OAMADDR
    lda #>sprites
    sta OAMDMA

    ; Every 64 frames the tables swap: background at $0000 and sprites at $1000, or the other way round.
    ldx #$88
    lda frame
    and #$40
    beq :+
    ldx #$90
:   stx PPUCTRL
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #$1E
    sta PPUMASK

    ; The background banks of the frame.
    lda #0
    sta BANK_SELECT
    lda frame
    lsr
    lsr
    and #$0E
    sta BANK_DATA

    lda frame
    and #$07
    bne :+
    lda #$F8            ; a new length every eight frames
    sta PULSE1_HIGH
:
    sta IRQ_DISABLE
    lda frame
    asl
    asl
    adc frame
    and #$3F
    adc #12
    sta IRQ_LATCH
    sta IRQ_RELOAD
    sta IRQ_ENABLE
    lda #SPLITS
    sta splits

    inc frame
    bne :+
    inc frame + 1
:   pla
    tay
    pla
    tax
    pla
    rti

; A split: the other background bank and a new scroll, then the line of the next.
irq:
    pha
    txa
    pha
    sta IRQ_DISABLE     ; and acknowledged
    lda #1
    sta BANK_SELECT
    jsr random
    and #$7E
    sta BANK_DATA
    jsr random
    sta PPUSCROLL
    sta PPUSCROLL
    dec splits
    beq :+
    and #$1F
    adc #20
    sta IRQ_LATCH
    sta IRQ_RELOAD
    sta IRQ_ENABLE
:   pla
    tax
    pla
    rti

chr_start:
    .byte 0, 2, 4, 5, 6, 7

; Every 1 KB bank its own tiles; tile 1 is opaque in every row.
.segment "CHARS"
.repeat 128, bank
    .repeat 64, tile
        .repeat 8, row
            .byte <((bank * 7) ^ (tile * 13) ^ (row * 37)) | (tile = 1)
        .endrepeat
        .repeat 8, row
            .byte <(((bank + tile * 3) ^ (row * 91)) & $CC)
        .endrepeat
    .endrepeat
.endrepeat
