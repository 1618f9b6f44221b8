# For those who have make: the same entry points as the scripts (README.md, Set-up).
#   make run ARGS="--headless --frames 120"    make test    make bench
ARGS ?=

.PHONY: run test bench deps clean

run:
	scripts/run $(ARGS)

test:
	scripts/test

deps:
	scripts/install-deps

bench:
	scripts/bench

clean:
	rm -rf build build-asan
