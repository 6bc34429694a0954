; An MMC1 cartridge with 8 KB of battery-backed work RAM, in which it counts its starts and its frames.
; The backdrop shows the frame count, so that no two neighbouring frames look alike.

.include "nes.inc"

ines_header 1, 2, 1, BATTERY, 1
vectors nmi, reset, nmi

starts = $6000
frames = $7FFE ; 16 bits, at the very end of the battery's memory

NMI_ON   = $80
BACKDROP = $3F00

.code
reset:
    init_console
    inc starts
    lda #NMI_ON
    sta PPUCTRL
idle:
    jmp idle

nmi:
    inc frames
    bne show
    inc frames + 1
show:
    ppu_address BACKDROP
    lda frames
    sta PPUDATA
    ppu_address 0 ; with rendering off, an address inside the palette would show that entry instead
    rti
