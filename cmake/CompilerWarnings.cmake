# Warnings are errors on every compiler this project builds with (g++ and mingw-w64).
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
