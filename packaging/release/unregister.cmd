@echo off
rem Removes Kestrel's registration for 64-bit and 32-bit clients (administrator's prompt).
call "%~dp0register.cmd" /u
