@echo off
rem Registers Kestrel.dll for 64-bit and for 32-bit automation clients, each DLL with the
rem regsvr32 of its own bitness; "register.cmd /u" (or unregister.cmd) removes the registration.
rem Run from an administrator's command prompt.
setlocal
set "here=%~dp0"
set "undo="
set "done=registered"
if /i "%~1"=="/u" (
    set "undo=/u"
    set "done=unregistered"
)
call :bitness
if defined regsvr64 (
    "%regsvr64%" %undo% /s "%here%x64\Kestrel.dll" || goto failed
)
"%regsvr32%" %undo% /s "%here%x86\Kestrel.dll" || goto failed
echo Kestrel is %done% for %clients% clients.
exit /b 0

:failed
echo regsvr32 failed: run this from an administrator's command prompt.
exit /b 1

rem On 64-bit Windows System32 holds the 64-bit regsvr32 and SysWOW64 the 32-bit one; from a
rem 32-bit prompt System32 is redirected, and Sysnative reaches the 64-bit one.
:bitness
set "regsvr64="
if defined PROCESSOR_ARCHITEW6432 (
    set "regsvr64=%SystemRoot%\Sysnative\regsvr32.exe"
    set "regsvr32=%SystemRoot%\System32\regsvr32.exe"
    set "clients=64-bit and 32-bit"
) else if /i "%PROCESSOR_ARCHITECTURE%"=="x86" (
    set "regsvr32=%SystemRoot%\System32\regsvr32.exe"
    set "clients=32-bit"
) else (
    set "regsvr64=%SystemRoot%\System32\regsvr32.exe"
    set "regsvr32=%SystemRoot%\SysWOW64\regsvr32.exe"
    set "clients=64-bit and 32-bit"
)
exit /b 0
