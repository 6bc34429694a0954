; Checks the MMC3's banking, mirroring, work-RAM protection and scanline IRQ.
.include "board_check.inc"

ines_header 4, 8, 16, 0

.include "mmc3.inc"

PRG_SWAP   = $40
CHR_INVERT = $80

.macro set_bank register, bank
    store BANK_SELECT, register
    store BANK_DATA, bank
.endmacro

checks:
    set_bank 6, 3
    set_bank 7, 9
    expect_cpu $8000, 3
    expect_cpu $A000, 9
    expect_cpu $C000, 14
    store BANK_SELECT, PRG_SWAP
    expect_cpu $8000, 14
    expect_cpu $C000, 3

    set_bank 0, 21 ; a pair, so the lowest bit is ignored
    set_bank 5, 99
    expect_ppu $0000, 20
    expect_ppu $0400, 21
    expect_ppu $1C00, 99
    store BANK_SELECT, CHR_INVERT
    expect_ppu $1000, 20
    expect_ppu $0C00, 99

    expect_mirroring $2800, $2400
    store MIRRORING, 1
    expect_mirroring $2400, $2800

    store $6000, $5A
    store RAM_PROTECT, $C0
    store $6000, $00
    expect_cpu $6000, $5A
    store RAM_PROTECT, $00
    expect_open_bus $6000

    ; With sprites at $1000, A12 rises once on each of 241 lines: an IRQ every 50 of them makes four.
    wait_vblank
    store PPUCTRL, $08
    store PPUMASK, $18
    store IRQ_LATCH, 49
    sta IRQ_RELOAD
    sta IRQ_ENABLE
    cli
    wait_vblank
    sei
    expect_cpu irq_count, 4
    rts

irq:
    inc irq_count
    sta IRQ_DISABLE
    sta IRQ_ENABLE
    rti
