; Splits the screen by the MMC3's scanline IRQ, up to four times a frame at lines that change with the frame:
; each IRQ moves the scroll ($2005, or $2006 and $2005 together), switches a CHR bank, the CHR layout or the
; pattern tables and sprite size, or the mirroring, and sets the line of the next. The frames take the
; pattern tables in the four ways that make A12 rise differently: background at $0000 and sprites at $1000,
; the other way round, and 8x16 sprites over either, whose tiles take both tables. Between interrupts the
; program counts in a loop of uneven instructions, so that the IRQ is taken at varying cycles.

.include "nes.inc"

ines_header 4, 8, 16, VERTICAL

.include "mmc3.inc"

SPLITS = 4

.zeropage
frame:    .res 2
spin:     .res 2
ctrl:     .res 1
splits:   .res 1        ; left in this frame
base:     .res 1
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
    asl
    adc #$05
    and #$3F
    sta PPUDATA
    inx
    cpx #32
    bne :-

    ppu_address $2000
    random_video_pages 8

    random_sprites

    lda #$80
    sta PPUCTRL
    cli
count:
    inc spin
    bne :+
    inc spin + 1
:   lda spin
    and #$07
    tax
    lda spin, x
    nop
    bit spin + 1
    jmp count

; The frame's layout, its banks, and the line of its first split.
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

    lda frame
    lsr
    and #$03
    tax
    lda layouts, x
    sta PPUCTRL
    sta ctrl
    lda #0
    sta PPUSCROLL
    sta PPUSCROLL
    lda #$1E
    sta PPUMASK

    lda frame
    lsr
    lsr
    lsr
    sta base
    ldx #5
:   stx BANK_SELECT
    txa
    asl
    adc base
    adc chr_start, x
    sta BANK_DATA
    dex
    bpl :-

    sta IRQ_DISABLE
    lda frame
    asl
    asl
    asl
    adc frame
    and #$3F
    adc #4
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

irq:
    pha
    txa
    pha
    tya
    pha
    sta IRQ_DISABLE     ; and acknowledged
    jsr random
    and #$03
    asl
    tax
    lda splits_by_kind + 1, x
    pha
    lda splits_by_kind, x
    pha
    jsr random
    rts                 ; to the split, with a random byte in A
split_done:
    dec splits
    beq :++
    jsr random
    and #$1F
    adc #6
    sta IRQ_LATCH
    lda seed + 1
    bpl :+              ; half the time the counter reloads from the new latch as it would anyway
    sta IRQ_RELOAD
:   sta IRQ_ENABLE
:   pla
    tay
    pla
    tax
    pla
    rti

scroll_split:
    sta PPUSCROLL
    lda seed + 1
    sta PPUSCROLL
    jmp split_done

full_split:
    and #$0F
    sta PPUADDR
    lda seed + 1
    sta PPUSCROLL
    and #$F8
    sta PPUSCROLL
    lda seed + 1
    asl
    asl
    sta PPUADDR
    jmp split_done

; Any bank register, the CHR layout bit of the select register at random. The program runs from the fixed
; bank, so the PRG banks may change too.
bank_split:
    and #$87
    sta BANK_SELECT
    lda seed + 1
    and #$7F
    sta BANK_DATA
    jmp split_done

layout_split:
    and #$38
    ora #$80
    sta PPUCTRL
    lda seed + 1
    and #$01
    sta MIRRORING
    jmp split_done

.code
layouts:
    .byte $88, $90, $A0, $B0
chr_start:
    .byte 0, 2, 4, 5, 6, 7
splits_by_kind:
    .addr scroll_split - 1, full_split - 1, bank_split - 1, layout_split - 1

; Every 1 KB bank its own tiles.
.segment "CHARS"
.repeat 128, bank
    .repeat 64, tile
        .repeat 8, row
            .byte <((bank * 7) ^ (tile * 13) ^ (row * 37))
        .endrepeat
        .repeat 8, row
            .byte <(((bank + tile * 3) ^ (row * 91)) & $CC)
        .endrepeat
    .endrepeat
.endrepeat
