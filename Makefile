# make run: install what is missing, build, start on the embedded default database.
# make test: install what is missing, build, run every test headless with real servers.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test deps build clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(shell command -v ccache) >/dev/null
	@cmake --build build -j$(JOBS)

run: build
	./build/quibrix

test: build
	scripts/run-tests

clean:
	rm -rf build
