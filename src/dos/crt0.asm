; The image's start and its side of the loader's interface: the IDT, the
; interrupt dispatcher, the real-mode call (rm_int) and the exit.
; Entered from the loader with CS = flat code, DS = ES = SS = flat data,
; interrupts off, EBX = the loader's info block.
bits 32

INFO_CALL   equ 0
INFO_EXIT   equ 6
INFO_IDTR   equ 12
INFO_EXCVEC equ 22
INFO_EXCERR equ 26
INFO_EXCEIP equ 30
R_INTNO     equ 34
R_SIZE      equ 36

extern cmain
extern __bss_start, __bss_end, __init_array_start, __init_array_end
global _start, rm_int, loader, irq_handlers, loader_exit

section .text.start progbits alloc exec
_start:
    mov  esp, stack_top
    cld
    mov  edi, __bss_start
    mov  ecx, __bss_end
    sub  ecx, edi
    xor  eax, eax
    rep  stosb
    mov  [loader], ebx
    xor  ecx, ecx
.idt:
    mov  eax, [isr_table + ecx*4]
    mov  [idt + ecx*8], ax
    mov  word [idt + ecx*8 + 2], 0x08
    mov  word [idt + ecx*8 + 4], 0x8E00     ; present, ring 0, 32-bit interrupt gate
    shr  eax, 16
    mov  [idt + ecx*8 + 6], ax
    inc  ecx
    cmp  ecx, 256
    jb   .idt
    mov  word [ebx + INFO_IDTR], 256*8 - 1
    mov  dword [ebx + INFO_IDTR + 2], idt
    lidt [ebx + INFO_IDTR]
    mov  esi, __init_array_start             ; C++ static constructors
.ctor:
    cmp  esi, __init_array_end
    jae  .ctors_done
    call [esi]
    add  esi, 4
    jmp  .ctor
.ctors_done:
    sti
    call cmain
    push eax
    call loader_exit

; [[noreturn]] void loader_exit(int status)
loader_exit:
    mov  eax, [esp + 4]
    cli
    mov  ebx, [loader]
    jmp  far [ebx + INFO_EXIT]

section .text
; void rm_int(rm_regs* r): the real-mode INT r->intno with r's registers.
; The keyboard's IRQ 1 stays masked meanwhile (the loader enables interrupts
; in real mode), so that a key pressed during any call, a reflected timer
; tick's included, waits for the protected-mode handler instead of reaching
; the BIOS's alone.
rm_int:
    push ebp
    push ebx
    push esi
    push edi
    pushfd
    cli
    in   al, 0x21
    push eax
    or   al, 2
    out  0x21, al
    mov  edi, [esp + 28]
    mov  eax, [loader]
    call far [eax + INFO_CALL]
    pop  ecx
    in   al, 0x21
    and  al, 0xFD
    and  cl, 2
    or   al, cl
    out  0x21, al
    popfd
    pop  edi
    pop  esi
    pop  ebx
    pop  ebp
    ret

%assign i 0
%rep 256
isr_%[i]:
%if i == 8 || (i >= 10 && i <= 14) || i == 17
    push dword i                              ; with the CPU's error code
%else
    push dword 0                              ; no error code
    push dword i
%endif
    jmp  isr_common
%assign i i+1
%endrep

; [esp] = vector, [esp+4] = error code (or 0), [esp+8] = EIP. Vectors 8 to
; 15 are both the master PIC's IRQs (as the BIOS left it) and CPU
; exceptions: the PIC's in-service register tells them apart. An IRQ pushes
; no error code, so for those vectors the word at [esp+4] is dropped only
; when it is an exception's.
isr_common:
    pushad                                    ; vector now at [esp+32]
    cld
    mov  eax, [esp + 32]
    cmp  eax, 8
    jb   .exc
    cmp  eax, 16
    jb   .master
    cmp  eax, 0x70
    jb   .exc
    cmp  eax, 0x78
    jb   .slave
    jmp  .exc
.master:
    lea  ecx, [eax - 8]
    mov  al, 0x0B                             ; OCW3: read the in-service register
    out  0x20, al
    in   al, 0x20
    mov  dl, al
    mov  al, 0x0A                             ; back to the request register
    out  0x20, al
    movzx edx, dl
    bt   edx, ecx
    jc   .irq
    cmp  ecx, 7                               ; spurious IRQ 7
    je   .done
    jmp  .exc
.slave:
    lea  ecx, [eax - 0x70 + 8]
.irq:
    mov  eax, [irq_handlers + ecx*4]
    test eax, eax
    jz   .reflect
    call eax
    jmp  .done
.reflect:                                     ; the real-mode handler, through the loader
    mov  eax, [esp + 32]
    mov  [irq_regs + R_INTNO], ax
    push irq_regs
    call rm_int
    add  esp, 4
.done:
    mov  eax, [esp + 32]                      ; exception vectors with an error code
    cmp  eax, 8                               ; pushed it themselves: an IRQ on
    je   .drop_one                            ; those vectors did not
    cmp  eax, 10
    jb   .drop_two
    cmp  eax, 14
    jbe  .drop_one
.drop_two:
    popad
    add  esp, 8
    iretd
.drop_one:                                    ; an IRQ took the place of the error code
    popad
    add  esp, 4
    iretd
.exc:                                         ; CPU exception: report it and end
    mov  ebx, [loader]
    mov  eax, [esp + 32]
    add  eax, 0x100
    mov  [ebx + INFO_EXCVEC], eax
    mov  eax, [esp + 36]
    mov  [ebx + INFO_EXCERR], eax
    mov  eax, [esp + 40]
    mov  [ebx + INFO_EXCEIP], eax
    push dword 0xFF
    call loader_exit

section .rodata
align 4
isr_table:
%assign i 0
%rep 256
    dd isr_%[i]
%assign i i+1
%endrep

section .data
align 4
irq_regs: times R_SIZE + 4 db 0

section .bss
align 8
loader:       resd 1
idt:          resb 256*8
irq_handlers: resd 16
stack:        resb 65536
stack_top:
