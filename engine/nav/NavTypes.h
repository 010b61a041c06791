#pragma once
// Registers the navigation component types (NavMeshSurface, NavMeshAgent).
void RegisterNavTypes();
