@echo off
rem Unregisters the copies of Kestrel that register.cmd installed, for 64-bit and 32-bit clients,
rem and removes them (administrator's prompt).
call "%~dp0register.cmd" /u
