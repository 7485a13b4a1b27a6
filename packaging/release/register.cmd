@echo off
rem Installs Kestrel from this archive for 64-bit and 32-bit automation clients: copies each
rem platform's Kestrel.dll and KestrelTypes.tlb into a folder of its Program Files and registers
rem that copy with the regsvr32 of its own bitness. "register.cmd /u" (or unregister.cmd)
rem unregisters the copies and removes them. Run from an administrator's command prompt.
rem
rem The copies are registered, never the files where the archive was unpacked: every process
rem that creates Kestrel.Singletons (other users', administrators', services) loads the
rem registered file, so it must lie where only administrators can change it. The folder is not
rem the installer package's, so that the two never remove each other's files.
rem
rem Each step is checked with "if errorlevel"; the folders hold parentheses, so no block does.
setlocal
set "here=%~dp0"
call :platforms
if /i "%~1"=="/u" goto remove

if not defined regsvr64 goto install_x86
call :install x64 "%folder64%" "%regsvr64%"
if errorlevel 1 goto failed
:install_x86
if not defined regsvr32 goto installed
call :install x86 "%folder32%" "%regsvr32%"
if errorlevel 1 goto failed
:installed
echo Kestrel is registered for %clients% clients.
exit /b 0

:remove
if not defined regsvr64 goto remove_x86
call :uninstall "%folder64%" "%regsvr64%"
if errorlevel 1 goto failed
:remove_x86
if not defined regsvr32 goto removed
call :uninstall "%folder32%" "%regsvr32%"
if errorlevel 1 goto failed
:removed
echo Kestrel is unregistered and removed for %clients% clients.
exit /b 0

:failed
echo Failed: run this from an administrator's command prompt, with no program using Kestrel.
exit /b 1

rem :install PLATFORM FOLDER REGSVR32 copies the platform's files into FOLDER and registers
rem the copy of Kestrel.dll there.
:install
if exist "%~2\" goto install_copy
mkdir "%~2"
if errorlevel 1 exit /b 1
:install_copy
copy /y "%here%%~1\Kestrel.dll" "%~2\Kestrel.dll" >nul
if errorlevel 1 exit /b 1
copy /y "%here%%~1\KestrelTypes.tlb" "%~2\KestrelTypes.tlb" >nul
if errorlevel 1 exit /b 1
"%~3" /s "%~2\Kestrel.dll"
exit /b

rem :uninstall FOLDER REGSVR32 unregisters the copy in FOLDER and removes the folder.
:uninstall
if not exist "%~1\Kestrel.dll" goto uninstall_files
"%~2" /u /s "%~1\Kestrel.dll"
if errorlevel 1 exit /b 1
:uninstall_files
if exist "%~1\Kestrel.dll" del "%~1\Kestrel.dll"
if exist "%~1\KestrelTypes.tlb" del "%~1\KestrelTypes.tlb"
if exist "%~1\" rmdir "%~1"
if exist "%~1\" exit /b 1
exit /b 0

rem On 64-bit Windows System32 holds the 64-bit regsvr32 and SysWOW64 the 32-bit one; from a
rem 32-bit prompt System32 is redirected, and Sysnative reaches the 64-bit one. A 64-bit Windows
rem without its 32-bit subsystem has no SysWOW64\regsvr32.exe, and no 32-bit clients.
:platforms
set "regsvr64="
set "regsvr32="
set "folder64=%ProgramW6432%\Kestrel Archive"
set "folder32=%ProgramFiles(x86)%\Kestrel Archive"
if defined PROCESSOR_ARCHITEW6432 goto platforms_from_32_bit
if /i "%PROCESSOR_ARCHITECTURE%"=="x86" goto platforms_32_bit_windows
set "regsvr64=%SystemRoot%\System32\regsvr32.exe"
set "regsvr32=%SystemRoot%\SysWOW64\regsvr32.exe"
goto platforms_32_bit_subsystem
:platforms_from_32_bit
set "regsvr64=%SystemRoot%\Sysnative\regsvr32.exe"
set "regsvr32=%SystemRoot%\System32\regsvr32.exe"
:platforms_32_bit_subsystem
set "clients=64-bit and 32-bit"
if exist "%regsvr32%" exit /b 0
set "regsvr32="
set "clients=64-bit"
exit /b 0
:platforms_32_bit_windows
set "regsvr32=%SystemRoot%\System32\regsvr32.exe"
set "folder32=%ProgramFiles%\Kestrel Archive"
set "clients=32-bit"
exit /b 0
