; Reads and writes the PPU's registers at random, with random values, at random moments of the frame. The
; picture is garbage; the point is to reach every glitch of the chip and every way into and out of its fast
; paths. Pattern memory is RAM, so stray writes leave traces too.

.include "nes.inc"

ines_header 0, 2, 0, 0
vectors nmi, reset, reset

.zeropage
seed:     .res 3
register: .res 2

.code
reset:
    init_console
    inc seed
    lda #>PPUCTRL
    sta register + 1

    ppu_address $0000
    ldx #$40
fill_video_memory:
    jsr random
    sta PPUDATA
    iny
    bne fill_video_memory
    dex
    bne fill_video_memory

next_round:
    jsr random
    and #$0F
    asl
    tax
    jsr act
    ; Half of the pauses are short, so that accesses also land within each other's effects.
    jsr random
    bmi next_round
    tax
pause:
    dex
    bne pause
    beq next_round

; Jumps to entry X / 2 of `actions` with a random byte in A.
act:
    lda actions + 1, x
    pha
    lda actions, x
    pha
    ; falls through

; A random byte in A, from a 24-bit shift register.
random:
    lda seed
    .repeat 8
    asl
    rol seed + 1
    rol seed + 2
    bcc :+
    eor #$1B
:
    .endrepeat
    sta seed
    rts

write_any:
    sta register
    jsr random
    ldy #0
    sta (register), y   ; reads the register first
    rts

modify_any:
    tax
    inc PPUCTRL, x      ; two reads and two writes in four cycles
    rts

read_any:
    tax
    lda PPUCTRL, x
    rts

enable_rendering:
    ora #$18
write_mask:
    sta PPUMASK
    rts

blink:
    and #$E7
    sta PPUMASK
    ora #$18
    sta PPUMASK
    rts

write_address:
    sta PPUADDR
    lda seed + 1
    sta PPUADDR
    rts

visit_palette:
    ldx #$3F
    bit PPUSTATUS
    stx PPUADDR
    sta PPUADDR
    rts

write_data:
    sta PPUDATA
    rts

; Sprites are taken from this program's own bytes.
nmi:
    pha
    lda #>reset
    sta OAMDMA
    pla
    rti

.rodata
actions:
    .addr write_any - 1, write_any - 1, modify_any - 1, read_any - 1, read_any - 1, read_any - 1
    .addr enable_rendering - 1, enable_rendering - 1, write_mask - 1, write_mask - 1, blink - 1
    .addr write_address - 1, write_address - 1, visit_palette - 1, write_data - 1, write_data - 1
