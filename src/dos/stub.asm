; The DOS programs' loader: a small real-mode MZ executable whose file goes on
; with a flat 32-bit image. It checks the machine (a 386 or later with a
; floating-point unit, not in virtual-8086 mode), shrinks its memory block to
; what the image needs (the rest stays free for the program's DOS memory
; blocks), reads the image from its own file to IMAGE_BASE, enables A20,
; enters protected mode with a flat GDT and jumps to the image with EBX = the
; linear address of the info block below. The image calls back into it to run
; real-mode interrupts (rm_call) and to end (pm_exit).
;
; nasm -f bin -DIMAGE_BASE=.. -DIMAGE_END=.. -DIMAGE_SIZE=.. stub.asm
; The whole file is assembled at offset 0, header included: the first
; instructions move CS back over the 32-byte header so that every label is
; its offset in the file.
bits 16
org 0

SEL_CODE32 equ 0x08
SEL_DATA32 equ 0x10
SEL_CODE16 equ 0x18
SEL_DATA16 equ 0x20
HEADER     equ 32                ; bytes of the MZ header (2 paragraphs)
RM_STACK   equ stub_end + 4096   ; real-mode stack: 4 KB above the loader

; register image offsets (src/dos/loader.h)
R_EAX equ 0
R_EBX equ 4
R_ECX equ 8
R_EDX equ 12
R_ESI equ 16
R_EDI equ 20
R_EBP equ 24
R_DS  equ 28
R_ES  equ 30
R_FLAGS equ 32
R_INTNO equ 34

; From 16-bit protected mode to real mode, on the loader's stack with the
; real-mode interrupt table.
%macro to_real_mode 0
    mov  eax, cr0
    and  al, 0xFE
    mov  cr0, eax
    push word [stub_seg]
    push word %%rm
    retf
%%rm:
    mov  ax, cs
    mov  ds, ax
    mov  es, ax
    mov  ss, ax
    mov  esp, RM_STACK
    o32 lidt [rm_idtr]
%endmacro

mz:
    db 'MZ'
    dw (stub_end - mz) % 512             ; bytes in the last page
    dw (stub_end - mz + 511) / 512       ; pages of header + loader
    dw 0                                 ; relocations
    dw HEADER / 16                       ; header paragraphs
    dw (RM_STACK - stub_end) / 16 + 1    ; paragraphs needed beyond the loader
    dw 0xFFFF                            ; as many as DOS has
    dw 0                                 ; SS
    dw RM_STACK - HEADER                 ; SP
    dw 0                                 ; checksum
    dw start - HEADER                    ; IP
    dw 0                                 ; CS
    dw 0x1C                              ; relocation table
    dw 0                                 ; overlay
    times HEADER - ($ - mz) db 0

start:
    mov  ax, cs                  ; CS:0 = the file's first byte
    sub  ax, HEADER / 16
    push ax
    push word .rebased
    retf
.rebased:
    cli
    mov  ss, ax
    mov  sp, RM_STACK
    sti
    mov  bx, ds                  ; DS = ES = PSP at entry
    mov  ds, ax
    mov  es, ax
    mov  [stub_seg], ax
    mov  [psp_seg], bx
    cld
    ; a 386 or later: FLAGS bits 12-14 can be set (not on a 286) and bits
    ; 12-15 can be cleared (not on an 8086)
    pushf
    pop  ax
    mov  cx, ax
    and  ax, 0x0FFF
    push ax
    popf
    pushf
    pop  ax
    and  ax, 0xF000
    cmp  ax, 0xF000
    je   .not386
    mov  ax, cx
    or   ax, 0x7000
    push ax
    popf
    pushf
    pop  ax
    push cx
    popf
    test ax, 0x7000
    jnz  .is386
.not386:
    mov  dx, msg_cpu
    jmp  fail
.is386:
    fninit                       ; a floating-point unit answers with status 0
    mov  word [fpu_status], 0x5A5A
    fnstsw [fpu_status]
    cmp  word [fpu_status], 0
    je   .fpu
    mov  dx, msg_fpu
    jmp  fail
.fpu:
    smsw ax
    test al, 1
    jz   .not_v86
    mov  dx, msg_v86
    jmp  fail
.not_v86:
    movzx eax, word [stub_seg]
    shl  eax, 4
    mov  [stub_lin], eax
    add  eax, RM_STACK
    cmp  eax, IMAGE_BASE         ; loader and its stack below the image
    ja   .no_mem
    push ds
    mov  ds, [psp_seg]
    movzx eax, word [2]          ; PSP:0002 = first segment beyond our block
    pop  ds
    shl  eax, 4
    cmp  eax, IMAGE_END
    jb   .no_mem
    mov  es, [psp_seg]           ; keep only what reaches IMAGE_END
    mov  ebx, IMAGE_END + 15
    shr  ebx, 4
    sub  bx, [psp_seg]
    mov  ah, 0x4A
    int  0x21
    push ds
    pop  es
    jnc  .mem_ok
.no_mem:
    mov  dx, msg_mem
    jmp  fail
.mem_ok:
    ; our own file: the path after the environment's strings
    push ds
    mov  ds, [psp_seg]
    mov  ds, [0x2C]
    xor  si, si
.env:
    lodsb
    test al, al
    jnz  .env
    lodsb
    test al, al
    jnz  .env
    add  si, 2                   ; string count
    mov  dx, si
    mov  ax, 0x3D00
    int  0x21
    pop  ds
    jc   .no_img
    mov  [handle], ax
    mov  bx, ax
    mov  ax, 0x4200              ; the image follows the loader
    xor  cx, cx
    mov  dx, stub_end
    int  0x21
    jc   .no_img
    mov  word [load_seg], IMAGE_BASE >> 4
.rd:
    mov  bx, [handle]
    mov  ax, [load_seg]
    push ds
    mov  ds, ax
    xor  dx, dx
    mov  cx, 0x8000
    mov  ah, 0x3F
    int  0x21
    pop  ds
    jc   .no_img
    movzx eax, ax
    add  [loaded], eax
    cmp  ax, 0x8000
    jb   .eof
    add  word [load_seg], 0x800
    cmp  dword [loaded], IMAGE_SIZE
    jbe  .rd
.eof:
    mov  bx, [handle]
    mov  ah, 0x3E
    int  0x21
    cmp  dword [loaded], IMAGE_SIZE
    je   .img_ok
.no_img:
    mov  dx, msg_img
    jmp  fail
.img_ok:
    ; Ctrl-C is ignored and a critical error fails the call: DOS must never
    ; end the program from inside a call made for protected mode. DOS puts
    ; both vectors back from the PSP when the program ends.
    mov  ax, 0x2523
    mov  dx, int23
    int  0x21
    mov  ax, 0x2524
    mov  dx, int24
    int  0x21
    mov  ah, 0x0F
    int  0x10
    mov  [video_mode], al
    ; the 16-bit descriptors and the GDTR carry our linear base
    mov  eax, [stub_lin]
    mov  [gdt + SEL_CODE16 + 2], ax
    mov  [gdt + SEL_DATA16 + 2], ax
    shr  eax, 16
    mov  [gdt + SEL_CODE16 + 4], al
    mov  [gdt + SEL_DATA16 + 4], al
    mov  eax, [stub_lin]
    add  eax, gdt
    mov  [gdtr + 2], eax
    mov  eax, [stub_lin]
    mov  [info.stub_lin], eax
    add  eax, info
    mov  [info_lin], eax
    ; A20: as found, else the BIOS, the fast gate, the keyboard controller
    call a20_test
    mov  [a20_initial], al
    test al, al
    jnz  .a20_done
    mov  ax, 0x2401
    int  0x15
    call a20_test
    test al, al
    jnz  .a20_done
    in   al, 0x92
    or   al, 2
    and  al, 0xFE
    out  0x92, al
    mov  byte [a20_port92], 1
    call a20_test
    test al, al
    jnz  .a20_done
    call kbc_wait
    mov  al, 0xD1
    out  0x64, al
    call kbc_wait
    mov  al, 0xDF
    out  0x60, al
    call kbc_wait
    call a20_test
    test al, al
    jnz  .a20_done
    mov  dx, msg_a20
    jmp  fail
.a20_done:
    cli
    o32 lgdt [gdtr]
    mov  eax, cr0
    or   al, 1
    mov  cr0, eax
    jmp  SEL_CODE16:.pm16
.pm16:
    mov  ebx, [cs:info_lin]
    mov  ax, SEL_DATA32
    mov  ds, ax
    mov  es, ax
    mov  fs, ax
    mov  gs, ax
    mov  ss, ax
    mov  esp, IMAGE_BASE
    jmp  dword SEL_CODE32:IMAGE_BASE

int23:
    iret
int24:
    mov  al, 3                   ; fail the call
    iret

; AL = 1 when A20 is enabled, 0 when addresses wrap at 1 MB
a20_test:
    push ds
    push es
    pushf
    cli
    xor  ax, ax
    mov  ds, ax
    not  ax
    mov  es, ax
    mov  bl, [ds:0x500]
    mov  bh, [es:0x510]
    mov  byte [ds:0x500], 0x00
    mov  byte [es:0x510], 0xFF
    cmp  byte [ds:0x500], 0xFF
    mov  [es:0x510], bh
    mov  [ds:0x500], bl
    mov  al, 0
    je   .wrap
    mov  al, 1
.wrap:
    popf
    pop  es
    pop  ds
    ret

kbc_wait:
    mov  cx, 0xFFFF
.l: in   al, 0x64
    test al, 2
    jz   .r
    loop .l
.r: ret

fail:                            ; DX = '$'-terminated message
    mov  ah, 9
    int  0x21
    mov  ax, 0x4C01
    int  0x21

; Call-down: entered from 32-bit code by CALL FAR [info.call] with interrupts
; off and EDI = linear address (below 1 MB) of a register image.
rm_call:
    mov  ax, SEL_DATA16
    mov  ds, ax
    mov  [saved_esp], esp
    mov  [regs_lin], edi
    mov  es, ax
    mov  fs, ax
    mov  gs, ax
    mov  ss, ax
    mov  esp, RM_STACK
    to_real_mode
    mov  eax, [regs_lin]
    mov  bx, ax
    and  bx, 15
    shr  eax, 4
    mov  [regs_ptr], bx
    mov  [regs_ptr + 2], ax
    mov  fs, ax
    movzx si, byte [fs:bx + R_INTNO]
    shl  si, 2
    push ds
    xor  ax, ax
    mov  ds, ax
    mov  eax, [si]               ; the real-mode vector
    pop  ds
    mov  [vec], eax
    push word [fs:bx + R_DS]
    mov  es, [fs:bx + R_ES]
    mov  eax, [fs:bx + R_EAX]
    mov  ecx, [fs:bx + R_ECX]
    mov  edx, [fs:bx + R_EDX]
    mov  esi, [fs:bx + R_ESI]
    mov  edi, [fs:bx + R_EDI]
    mov  ebp, [fs:bx + R_EBP]
    mov  ebx, [fs:bx + R_EBX]
    pop  ds
    sti
    pushf                        ; as INT n: flags, IF off, far call
    cli
    call far [cs:vec]
    pushf
    push ebx
    push ds
    mov  bx, cs
    mov  ds, bx
    lfs  bx, [regs_ptr]
    pop  word [fs:bx + R_DS]
    pop  dword [fs:bx + R_EBX]
    pop  word [fs:bx + R_FLAGS]
    mov  [fs:bx + R_ES], es
    mov  [fs:bx + R_EAX], eax
    mov  [fs:bx + R_ECX], ecx
    mov  [fs:bx + R_EDX], edx
    mov  [fs:bx + R_ESI], esi
    mov  [fs:bx + R_EDI], edi
    mov  [fs:bx + R_EBP], ebp
    cli
    inc  dword [info.calls]
    o32 lgdt [gdtr]
    mov  eax, cr0
    or   al, 1
    mov  cr0, eax
    jmp  SEL_CODE16:.pm
.pm:
    mov  ax, SEL_DATA32
    mov  ds, ax
    mov  es, ax
    mov  fs, ax
    mov  gs, ax
    mov  ss, ax
    mov  esp, [cs:saved_esp]
    o32 lidt [cs:info.pm_idtr]
    o32 retf

; Exit: entered from 32-bit code by JMP FAR [info.exit] with AL = the exit
; status; info.exc_vec non-zero when a CPU exception ended the program.
pm_exit:
    mov  bx, SEL_DATA16
    mov  ds, bx
    mov  es, bx
    mov  fs, bx
    mov  gs, bx
    mov  ss, bx
    mov  esp, RM_STACK
    mov  [exit_status], al
    to_real_mode
    sti
    cmp  byte [a20_port92], 0    ; A20 as we found it
    je   .a20_kept
    in   al, 0x92
    and  al, 0xFC
    out  0x92, al
.a20_kept:
    mov  ah, 0x0F                ; the video mode as we found it
    int  0x10
    cmp  al, [video_mode]
    je   .mode_kept
    mov  ah, 0
    mov  al, [video_mode]
    int  0x10
.mode_kept:
    cmp  dword [info.exc_vec], 0
    je   .quit
    mov  dx, msg_exc             ; vector, error code, EIP
    mov  ah, 9
    int  0x21
    mov  eax, [info.exc_vec]
    and  eax, 0xFF
    call print_hex
    mov  eax, [info.exc_err]
    call print_hex
    mov  eax, [info.exc_eip]
    call print_hex
    mov  dx, msg_crlf
    mov  ah, 9
    int  0x21
.quit:
    mov  ah, 0x4C
    mov  al, [exit_status]
    int  0x21

print_hex:                       ; EAX as 8 hex digits and a blank
    mov  cx, 8
.l: rol  eax, 4
    push eax
    and  al, 15
    add  al, '0'
    cmp  al, '9'
    jbe  .d
    add  al, 7
.d: mov  dl, al
    mov  ah, 2
    int  0x21
    pop  eax
    loop .l
    mov  dl, ' '
    mov  ah, 2
    int  0x21
    ret

msg_cpu db 'This program needs a 386 or later.', 13, 10, '$'
msg_fpu db 'This program needs a floating-point unit (a 486DX, or a 386 with a 387).', 13, 10, '$'
msg_v86 db 'The CPU is in virtual-8086 mode (EMM386, QEMM or Windows): start DOS without a memory manager.', 13, 10, '$'
msg_mem db 'Not enough conventional memory.', 13, 10, '$'
msg_img db 'Cannot read the program file.', 13, 10, '$'
msg_a20 db 'Cannot enable the A20 line.', 13, 10, '$'
msg_exc db 'Processor exception (vector, error code, EIP): $'
msg_crlf db 13, 10, '$'

align 8
gdt:
    dq 0
    db 0xFF, 0xFF, 0, 0, 0, 0x9A, 0xCF, 0    ; 0x08 code32 flat
    db 0xFF, 0xFF, 0, 0, 0, 0x92, 0xCF, 0    ; 0x10 data32 flat
    db 0xFF, 0xFF, 0, 0, 0, 0x9A, 0x00, 0    ; 0x18 code16, base = loader
    db 0xFF, 0xFF, 0, 0, 0, 0x92, 0x00, 0    ; 0x20 data16, base = loader
gdt_end:
gdtr:    dw gdt_end - gdt - 1
         dd 0
rm_idtr: dw 0x3FF
         dd 0
stub_seg    dw 0
psp_seg     dw 0
handle      dw 0
load_seg    dw 0
fpu_status  dw 0
loaded      dd 0
stub_lin    dd 0
info_lin    dd 0
saved_esp   dd 0
regs_lin    dd 0
regs_ptr    dd 0
vec         dd 0
exit_status db 0
video_mode  db 0
a20_initial db 0
a20_port92  db 0

align 4
; shared with the image (struct loader_info in src/dos/loader.h)
info:
.call_off  dd rm_call        ; +0  far pointer for CALL FAR
.call_sel  dw SEL_CODE16     ; +4
.exit_off  dd pm_exit        ; +6  far pointer for JMP FAR
.exit_sel  dw SEL_CODE16     ; +10
.pm_idtr   dw 0              ; +12 limit
           dd 0              ; +14 base (the image fills it in)
.calls     dd 0              ; +18 real-mode round trips
.exc_vec   dd 0              ; +22 0x100 + vector of a CPU exception
.exc_err   dd 0              ; +26
.exc_eip   dd 0              ; +30
.stub_lin  dd 0              ; +34 linear base of the loader

align 16
stub_end:

%if IMAGE_END > 0x9F000
%error "image, bss and stack must end below 0x9F000"
%endif
